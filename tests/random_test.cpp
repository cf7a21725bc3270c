// Random numbers: each generator draws a random sequence over the inclusive
// range it is asked for.

#include "platform/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>

namespace {

// The type's extremes, for ranges at its edges; the full kMin..kMax range holds 2^64 values, one
// more than an int64 can count.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

class RandomTest : public ::testing::Test {
protected:
    // Both hooks hand ScriptNextDraws an empty list, so draws scripted in one test do not carry
    // into the next.
    void SetUp() override { Random::ScriptNextDraws({}); }
    void TearDown() override { Random::ScriptNextDraws({}); }
};

TEST_F(RandomTest, OneGeneratorDrawsASequenceNotOneNumberAgain)
{
    Random random;
    std::set<std::int64_t> drawn;
    // The range is inclusive, so it holds 2^40 + 1 values. Among 64 draws a repeat is very
    // unlikely, so accepting more than 60 distinct values still allows a few.
    for (int i = 0; i < 64; ++i)
        drawn.insert(random.InRange(0, std::int64_t{1} << 40));
    EXPECT_GT(drawn.size(), 60u) << "64 draws from 2^40 values";
}

TEST_F(RandomTest, NewGeneratorsStartApart)
{
    std::set<std::int64_t> firstDraws;
    // Each temporary generator makes one draw. If new generators all started from the same point,
    // their first draws would all match.
    for (int i = 0; i < 16; ++i)
        firstDraws.insert(Random().InRange(0, std::int64_t{1} << 40));
    EXPECT_GT(firstDraws.size(), 14u);
}

TEST_F(RandomTest, DrawsCoverTheInclusiveRangeAndNothingElse)
{
    struct Case {
        std::int64_t lo;
        std::int64_t hi;
    };
    // The game's own ranges (clip pickers, question draws) and the edges.
    const Case cases[] = {{0, 0},  {0, 1}, {0, 15},          {0, 36},         {0, 49},
                          {-3, 3}, {7, 2}, {kMax - 2, kMax}, {kMin, kMin + 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        // The case {7, 2} gives its bounds reversed, so the check expects draws from 2..7
        // whichever way round they come.
        const std::int64_t lo = std::min(c.lo, c.hi);
        const std::int64_t hi = std::max(c.lo, c.hi);
        Random random;
        std::set<std::int64_t> drawn;
        for (int i = 0; i < 4000; ++i) {
            const std::int64_t v = random.InRange(c.lo, c.hi);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            drawn.insert(v);
        }
        // For example, {-3, 3} must show all 7 values within 4000 draws, and {0, 0} only the
        // single value 0.
        EXPECT_EQ(static_cast<std::int64_t>(drawn.size()), hi - lo + 1) << "every value comes up";
    }
}

TEST_F(RandomTest, TheWholeRangeOfTheIntegerType)
{
    Random random;
    bool negative = false;
    bool positive = false;
    // Each draw has about even odds of either sign, so 64 draws that miss one sign entirely are
    // very unlikely.
    for (int i = 0; i < 64; ++i) {
        const std::int64_t v = random.InRange(kMin, kMax);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST_F(RandomTest, ScriptedDrawsComeFirstAcrossGeneratorsThenRealDrawsResume)
{
    // The script is shared by every generator: first, a temporary and first again consume 3, 36
    // and 0 in that order, each inside the range asked for.
    Random::ScriptNextDraws({3, 36, 0});
    Random first;
    EXPECT_EQ(first.InRange(0, 15), 3);
    EXPECT_EQ(Random().InRange(0, 36), 36);
    EXPECT_EQ(first.InRange(0, 49), 0);
    std::set<std::int64_t> drawn;
    // Once the three scripted values are used up, real draws resume, so eight draws are not all
    // one value.
    for (int i = 0; i < 8; ++i)
        drawn.insert(first.InRange(0, std::int64_t{1} << 40));
    EXPECT_GT(drawn.size(), 1u) << "the script is used up";
}

} // namespace
