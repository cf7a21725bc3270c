#include "module1.h"

#include "media/catalogue.h"
#include "platform/errors.h"
#include "platform/random.h"

namespace Module1 {

std::int64_t Level1Answer = 0, Level2Answer = 0, Level3Answer = 0, Level4Answer = 0, Level5Answer = 0, Level6Answer = 0,
             Level7Answer = 0, Level8Answer = 0, Level9Answer = 0, Level10Answer = 0;
bool TheAnswer1 = false;
Ref<RefList<Movie>> CorrectVideo = New<RefList<Movie>>(15);
Ref<RefList<Movie>> WrongVideo = New<RefList<Movie>>(36);
std::int64_t num1 = 0, num1a = 0;

namespace {

// Stores clip i+1 in entry i, in order, then draws an index over the list.
// An error part-way leaves the entries stored so far and the old index.
void RefillAndDraw(const Ref<RefList<Movie>>& list, std::span<const MovieAccessor> clips, std::int64_t& index)
{
    for (size_t i = 0; i < clips.size(); ++i) {
        Require(list, "clip list");
        list->Store(static_cast<std::int64_t>(i), clips[i]());
    }
    Random random;
    index = random.InRange(0, static_cast<std::int64_t>(clips.size()) - 1);
}

} // namespace

void Random_Correct_Video() { RefillAndDraw(CorrectVideo, Catalogue::CorrectClips(), num1); }

void Random_Incorrect_Video() { RefillAndDraw(WrongVideo, Catalogue::WrongClips(), num1a); }

} // namespace Module1
