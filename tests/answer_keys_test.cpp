// The ten answer keys, checked against the totals and spot values the
// question bank was written for.

#include "game/answer_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The expected facts for one level's key: the question count, how many answers fall on each area,
// and chosen entries checked by 0-based index.
struct KeyFacts {
    int level;
    int questions;
    std::array<int, 4> rightPerArea;             // how often areas 1..4 hold the right answer
    std::vector<std::pair<int, int>> spotValues; // (index, area)
};

// Each row's four counts add up to its question count: level 1 gives 10+14+13+13 = 50. Level 10
// gives 16+14 = 30, with 0 on areas 3 and 4 to match its two areas.
const KeyFacts kFacts[] = {
    {1, 50, {10, 14, 13, 13}, {{0, 4}, {1, 3}, {3, 2}, {5, 1}, {49, 4}}},
    {2, 50, {11, 14, 13, 12}, {{0, 1}, {5, 3}, {7, 2}, {49, 4}}},
    {3, 30, {4, 10, 9, 7}, {{0, 3}, {2, 4}, {12, 4}, {17, 1}, {29, 2}}},
    {4, 30, {5, 8, 8, 9}, {{0, 1}, {2, 4}, {29, 1}}},
    {5, 30, {6, 9, 9, 6}, {{0, 1}, {9, 3}, {29, 2}}},
    {6, 30, {6, 8, 8, 8}, {{0, 1}, {12, 1}, {17, 4}, {29, 2}}},
    {7, 30, {8, 7, 7, 8}, {{7, 1}, {8, 1}, {28, 3}, {0, 1}, {29, 4}}},
    {8, 30, {7, 10, 7, 6}, {{17, 2}, {18, 2}, {19, 2}, {20, 4}}},
    {9, 30, {8, 8, 7, 7}, {{0, 4}, {29, 1}}},
    {10, 30, {16, 14, 0, 0}, {{0, 2}, {2, 1}, {17, 2}, {29, 1}}},
};

} // namespace

TEST(AnswerKeys, EveryLevelHasItsCountTotalsAndSpotValues)
{
    for (const KeyFacts& f : kFacts) {
        SCOPED_TRACE("level " + std::to_string(f.level));
        const auto key = AnswerKeys::ForLevel(f.level);
        // A wrong size stops the test before the spot values index past the end of key.
        ASSERT_EQ(static_cast<int>(key.size()), f.questions);
        EXPECT_EQ(AnswerKeys::QuestionCount(f.level), f.questions);
        EXPECT_EQ(AnswerKeys::AreaCount(f.level), f.level == 10 ? 2 : 4);
        std::array<int, 4> perArea{};
        for (int area : key) {
            ASSERT_GE(area, 1);
            ASSERT_LE(area, AnswerKeys::AreaCount(f.level));
            // Areas 1..n map to slots 0..n-1; the asserts above keep the index inside perArea.
            ++perArea[static_cast<size_t>(area - 1)];
        }
        EXPECT_EQ(perArea, f.rightPerArea);
        for (const auto& [index, area] : f.spotValues)
            EXPECT_EQ(key[static_cast<size_t>(index)], area) << "index " << index;
    }
}

TEST(AnswerKeys, NoKeyOutsideTheTenLevels)
{
    // The values -1, 0 and 11 lie just outside 1..10 on both sides.
    for (int level : {-1, 0, 11})
        EXPECT_TRUE(AnswerKeys::ForLevel(level).empty()) << level;
}
