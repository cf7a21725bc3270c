// kez-bench-memory: one run through all ten levels, each opened through its
// accessor, its countdown let start (first frame shown), then closed. Prints
// the peak resident set (VmHWM) and what the question pictures hold: their
// encoded bytes, and what they would take decoded, for comparison.

#include "game_start.h"

#include "driver/process_status.h"
#include "media/catalogue.h"
#include "platform/picture.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    try {
        if (!StartGameLikeAPlayer(argc, argv))
            return 1;
        int started = 0;
        for (int level = 1; level <= 10; ++level) {
            LevelScreen* screen = Driver::OpenLevel(level);
            if (Driver::WaitForFirstFrame(screen))
                ++started;
            Driver::CloseScreen(screen);
        }
        const long long peak = Driver::PeakResidentKiB();
        const long long now = Driver::ResidentKiB();

        long long count = 0, encoded = 0, decoded = 0;
        for (int level = 1; level <= 10; ++level) {
            for (PictureAccessor accessor : Catalogue::QuestionPictures(level)) {
                // Kept since the level opened: the accessor fetches nothing now.
                const Ref<Picture> picture = accessor();
                if (!picture)
                    continue;
                ++count;
                encoded += picture->EncodedBytes();
                decoded += 4LL * picture->Width() * picture->Height();
            }
        }
        bench::Emit("countdowns_started", started);
        bench::Emit("vmhwm_kib", peak);
        bench::Emit("vmrss_kib", now);
        bench::Emit("question_pictures", count);
        bench::Emit("encoded_bytes", encoded);
        bench::Emit("decoded_bytes", decoded);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kez-bench-memory: %s\n", error.what());
        Framework::Finish();
        return 1;
    }
    return Framework::Finish();
}
