#include "catalogue.h"

#include "media_slots.h"

#include <array>

// Each accessor owns its own slot: no two items ever share an object.
#define KEZ_DEFINE_PICTURE(name, keeps)                     \
    Ref<Picture> name()                                     \
    {                                                       \
        static PictureSlot slot(PictureSlot::Keeps::keeps); \
        return slot.Fetch(#name);                           \
    }
// A level shows one of its many question pictures at a time: they keep only
// their encoded bytes. The fifteen screen pictures are shown on screen after
// screen and keep their decoded image, so no screen decodes them again.
#define KEZ_DEFINE_QUESTION(name) KEZ_DEFINE_PICTURE(name, Encoded)
#define KEZ_DEFINE_SCREEN_PICTURE(name) KEZ_DEFINE_PICTURE(name, Decoded)
#define KEZ_DEFINE_QUESTIONS(level, QUESTIONS, prefix) QUESTIONS(KEZ_DEFINE_QUESTION, prefix)
KEZ_LEVEL_QUESTIONS(KEZ_DEFINE_QUESTIONS)
KEZ_SCREEN_PICTURES(KEZ_DEFINE_SCREEN_PICTURE)

#define KEZ_DEFINE_MEDIA_FILE(Type, name, extension) \
    Ref<Type> name()                                 \
    {                                                \
        static MediaFileSlot<Type> slot;             \
        return slot.Fetch(#name, extension);         \
    }
#define KEZ_DEFINE_MOVIE(name) KEZ_DEFINE_MEDIA_FILE(Movie, name, ".mp4")
#define KEZ_DEFINE_SOUND(name) KEZ_DEFINE_MEDIA_FILE(Sound, name, ".mp3")
KEZ_MOVIES(KEZ_DEFINE_MOVIE)
KEZ_SOUNDS(KEZ_DEFINE_SOUND)

namespace Catalogue {
namespace {

#define KEZ_ADDRESS(name) &name,
#define KEZ_QUESTION_TABLE(level, QUESTIONS, prefix) \
    constexpr PictureAccessor kLevel##level[] = {QUESTIONS(KEZ_ADDRESS, prefix)};
KEZ_LEVEL_QUESTIONS(KEZ_QUESTION_TABLE)

#define KEZ_QUESTION_SPAN(level, QUESTIONS, prefix) std::span<const PictureAccessor>(kLevel##level),
constexpr std::array kLevels = {KEZ_LEVEL_QUESTIONS(KEZ_QUESTION_SPAN)};

constexpr MovieAccessor kCorrect[] = {KEZ_CORRECT_CLIPS(KEZ_ADDRESS)};
constexpr MovieAccessor kWrong[] = {KEZ_WRONG_CLIPS(KEZ_ADDRESS)};

} // namespace

std::span<const PictureAccessor> QuestionPictures(int level)
{
    if (level < 1 || level > static_cast<int>(kLevels.size()))
        return {};
    return kLevels[static_cast<size_t>(level - 1)];
}

std::span<const MovieAccessor> CorrectClips() { return kCorrect; }
std::span<const MovieAccessor> WrongClips() { return kWrong; }

} // namespace Catalogue
