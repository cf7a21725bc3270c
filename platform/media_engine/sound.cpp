#include "sound.h"

#include "media_engine.h"
#include "platform/media_faults.h"
#include "playback.h"

#include <QCoreApplication>

namespace {

int g_livePlays = 0;

// One play of a sound: its own pipeline, let go of as soon as the sound has
// ended or failed, so that plays overlap and none outlives its sound.
class SoundPlay : public QObject {
public:
    explicit SoundPlay(const QString& path)
        : QObject(QCoreApplication::instance()),
          playback_(Playback::Kind::Sound, Playback::Handlers{[this] { deleteLater(); },
                                                              [this, path](const QString& problem) {
                                                                  if (!problem.isEmpty())
                                                                      MediaFaults::Report(path, problem);
                                                                  deleteLater();
                                                              },
                                                              {}})
    {
        ++g_livePlays;
        if (!playback_.IsValid()) {
            deleteLater();
            return;
        }
        playback_.Load(path);
        playback_.Play();
    }
    ~SoundPlay() override { --g_livePlays; }

private:
    Playback playback_;
};

} // namespace

void Sound::Play()
{
    ++playCount_;
    // Without the application there is no event loop to play in; without a
    // usable audio output there is nothing to hear, and the game goes on
    // without the sound. While the output is still being checked the play
    // goes ahead: it waits for the verdict on the media worker, and ends at
    // once if nothing can be heard (a sound server that does not answer).
    if (!QCoreApplication::instance() || MediaEngine::AudioOutput() == MediaEngine::Audio::Unusable)
        return;
    new SoundPlay(path_);
}

int Sound::LivePlays() { return g_livePlays; }
