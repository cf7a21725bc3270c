#pragma once

#include "media/media_items.h"

#include <QString>

#include <array>
#include <cstddef>
#include <string_view>

// The game's media lists as name tables. The generator makes its files from
// these, so it makes exactly what the game's catalogue loads: an item added
// to or dropped from the lists changes both at once.
namespace MediaInventory {

#define KEZ_INVENTORY_NAME(name) std::string_view(#name),
#define KEZ_INVENTORY_QUESTION_NAMES(level, QUESTIONS, prefix) QUESTIONS(KEZ_INVENTORY_NAME, prefix)
#define KEZ_INVENTORY_ONE(name) +1
#define KEZ_INVENTORY_QUESTION_COUNT(level, QUESTIONS, prefix) (0 QUESTIONS(KEZ_INVENTORY_ONE, prefix)),
#define KEZ_INVENTORY_LEVEL(level, QUESTIONS, prefix) level,

// Every question picture, level by level in question order.
inline constexpr std::array kQuestionPictures = {KEZ_LEVEL_QUESTIONS(KEZ_INVENTORY_QUESTION_NAMES)};
// Entry i is the number of questions of level i+1.
inline constexpr std::array kQuestionCounts = {KEZ_LEVEL_QUESTIONS(KEZ_INVENTORY_QUESTION_COUNT)};
inline constexpr std::array kArtworkPictures = {KEZ_ARTWORK_PICTURES(KEZ_INVENTORY_NAME)};
// Entry i is the badge of level i+1.
inline constexpr std::array kBadgePictures = {KEZ_BADGE_PICTURES(KEZ_INVENTORY_NAME)};
// Entry i is clip i+1 of its kind.
inline constexpr std::array kCorrectClips = {KEZ_CORRECT_CLIPS(KEZ_INVENTORY_NAME)};
inline constexpr std::array kWrongClips = {KEZ_WRONG_CLIPS(KEZ_INVENTORY_NAME)};
inline constexpr std::array kScreenMovies = {KEZ_SCREEN_MOVIES(KEZ_INVENTORY_NAME)};
inline constexpr std::array kSounds = {KEZ_SOUNDS(KEZ_INVENTORY_NAME)};

namespace Detail {
inline constexpr std::array kLevels = {KEZ_LEVEL_QUESTIONS(KEZ_INVENTORY_LEVEL)};
} // namespace Detail

#undef KEZ_INVENTORY_LEVEL
#undef KEZ_INVENTORY_QUESTION_COUNT
#undef KEZ_INVENTORY_ONE
#undef KEZ_INVENTORY_QUESTION_NAMES
#undef KEZ_INVENTORY_NAME

inline constexpr int kLevelCount = int(kQuestionCounts.size());

// True when a generator table holds one entry per listed item, named as the
// item and in list order. Generator tables check themselves with this in a
// static_assert, so an item cannot be missing from either side.
template <typename Entry, std::size_t M, std::size_t N>
constexpr bool NamesEachItem(const Entry (&table)[M], const std::array<std::string_view, N>& names)
{
    if (M != N)
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (std::string_view(table[i].name) != names[i])
            return false;
    }
    return true;
}

// Levels are listed as 1, 2, 3 ... so entry i of a per-level table is level i+1.
constexpr bool LevelsNumberedInOrder()
{
    for (std::size_t i = 0; i < Detail::kLevels.size(); ++i) {
        if (Detail::kLevels[i] != int(i) + 1)
            return false;
    }
    return true;
}
static_assert(LevelsNumberedInOrder(), "media_items.h must list the levels as 1, 2, 3 ...");

// Questions of a level (1..kLevelCount); 0 for any other number.
constexpr int QuestionCount(int level)
{
    return level >= 1 && level <= kLevelCount ? kQuestionCounts[std::size_t(level - 1)] : 0;
}

inline QString Name(std::string_view item) { return QString::fromLatin1(item.data(), qsizetype(item.size())); }

} // namespace MediaInventory
