#include "game/module1.h"
#include "media/catalogue.h"
#include "platform/random.h"
#include "support/layout_run.h"
#include "support/qt_app.h"
#include "support/reported_errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

// What differs between the two pickers; everything else they do alike.
struct Picker {
    const char* name;
    void (*pick)();
    Ref<RefList<Movie>>& list;
    std::span<const MovieAccessor> clips;
    std::int64_t& index;
    // The other picker's list and index, which this one must leave alone.
    Ref<RefList<Movie>>& otherList;
    std::int64_t& otherIndex;
};

std::vector<Picker> Pickers()
{
    using namespace Module1;
    return {
        {"Random_Correct_Video", &Random_Correct_Video, CorrectVideo, Catalogue::CorrectClips(), num1, WrongVideo,
         num1a},
        {"Random_Incorrect_Video", &Random_Incorrect_Video, WrongVideo, Catalogue::WrongClips(), num1a, CorrectVideo,
         num1},
    };
}

std::int64_t LastIndex(const Picker& p) { return static_cast<std::int64_t>(p.clips.size()) - 1; }

// Fills a list with stand-ins that no accessor ever returns.
std::vector<Ref<Movie>> FillWithStandIns(RefList<Movie>& list)
{
    std::vector<Ref<Movie>> standIns;
    for (std::int64_t i = 0; i <= list.UpperBound(); ++i) {
        standIns.push_back(New<Movie>(QStringLiteral("stand-in %1").arg(i)));
        list.Store(i, standIns.back());
    }
    return standIns;
}

constexpr size_t kNone = static_cast<size_t>(-1);

// Every entry of the picker's list holds its very clip object, except entry
// `empty`, which holds nothing.
void ExpectClipsExcept(const Picker& p, size_t empty)
{
    for (size_t i = 0; i < p.clips.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const Ref<Movie> entry = (*p.list)[static_cast<std::int64_t>(i)];
        if (i == empty) {
            EXPECT_FALSE(entry);
        } else {
            EXPECT_TRUE(entry);
            EXPECT_EQ(entry, p.clips[i]());
        }
    }
}

class QuizStateTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApp(); }
};

TEST_F(QuizStateTest, StartsWithEmptyListsAndZeroes)
{
    using namespace Module1;
    ASSERT_TRUE(CorrectVideo && WrongVideo);
    ASSERT_EQ(CorrectVideo->UpperBound(), 15);
    ASSERT_EQ(WrongVideo->UpperBound(), 36);
    for (std::int64_t i = 0; i <= 15; ++i)
        EXPECT_FALSE((*CorrectVideo)[i]) << i;
    for (std::int64_t i = 0; i <= 36; ++i)
        EXPECT_FALSE((*WrongVideo)[i]) << i;
    EXPECT_EQ(num1, 0);
    EXPECT_EQ(num1a, 0);
    for (std::int64_t answer : {Level1Answer, Level2Answer, Level3Answer, Level4Answer, Level5Answer, Level6Answer,
                                Level7Answer, Level8Answer, Level9Answer, Level10Answer})
        EXPECT_EQ(answer, 0);
    EXPECT_FALSE(TheAnswer1);
}

TEST_F(QuizStateTest, PickerStoresEveryClipAtItsIndexAndDrawsOverTheList)
{
    for (const Picker& p : Pickers()) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(static_cast<std::int64_t>(p.clips.size()), p.list->UpperBound() + 1);
        // Draws scripted at both ends, then one left to chance.
        for (std::int64_t drawn : {LastIndex(p), std::int64_t{0}, std::int64_t{-1}}) {
            if (drawn >= 0)
                Random::ScriptNextDraws({drawn});
            p.pick();
            if (drawn >= 0) {
                EXPECT_EQ(p.index, drawn);
            }
            EXPECT_GE(p.index, 0);
            EXPECT_LE(p.index, LastIndex(p));
            ExpectClipsExcept(p, kNone);
        }
    }
    // The lists hold the named clips themselves.
    EXPECT_EQ((*Module1::CorrectVideo)[0], c1());
    EXPECT_EQ((*Module1::CorrectVideo)[15], c16());
    EXPECT_EQ((*Module1::WrongVideo)[0], w1());
    EXPECT_EQ((*Module1::WrongVideo)[36], w37());
}

TEST_F(QuizStateTest, DrawsCoverTheWholeListAndNeverLeaveIt)
{
    // Enough draws that a value never coming up is out of the question for a
    // fair draw (37 values, 3000 draws: about e^-80).
    constexpr int kDraws = 3000;
    for (const Picker& p : Pickers()) {
        SCOPED_TRACE(p.name);
        std::set<std::int64_t> seen;
        for (int n = 0; n < kDraws; ++n) {
            p.pick();
            ASSERT_GE(p.index, 0);
            ASSERT_LE(p.index, LastIndex(p));
            seen.insert(p.index);
        }
        EXPECT_EQ(static_cast<std::int64_t>(seen.size()), LastIndex(p) + 1);
    }
}

TEST_F(QuizStateTest, EachPickerLeavesTheOtherListAndIndexAlone)
{
    for (const Picker& p : Pickers()) {
        SCOPED_TRACE(p.name);
        const std::vector<Ref<Movie>> standIns = FillWithStandIns(*p.otherList);
        p.otherIndex = 7;
        p.pick();
        p.pick();
        EXPECT_EQ(p.otherIndex, 7);
        for (std::int64_t i = 0; i <= p.otherList->UpperBound(); ++i)
            EXPECT_EQ((*p.otherList)[i], standIns[static_cast<size_t>(i)]) << "entry " << i;
    }
}

// -------------------------------------------------- in layouts of their own

void BrokenClipsLeaveTheirEntriesEmpty()
{
    const std::size_t brokenEntry[] = {6, 11}; // c7, w12
    const auto pickers = Pickers();
    for (size_t k = 0; k < pickers.size(); ++k) {
        const Picker& p = pickers[k];
        SCOPED_TRACE(p.name);
        FillWithStandIns(*p.list);
        for (int refill = 1; refill <= 3; ++refill) {
            SCOPED_TRACE("refill " + std::to_string(refill));
            ASSERT_NO_THROW(p.pick());
            ExpectClipsExcept(p, brokenEntry[k]);
        }
    }
}

// A missing clip no longer cuts the refill short: its entry is nothing, the
// clips after it are stored and the index is drawn, on the first refill as
// on every later one. The player hears of the file once.
void MissingClipsLeaveTheirEntriesEmpty()
{
    const ReportedErrors errors;
    const std::size_t missingEntry[] = {4, 19}; // c5, w20
    const char* const missingFile[] = {"c5.mp4", "w20.mp4"};
    const auto pickers = Pickers();
    for (size_t k = 0; k < pickers.size(); ++k) {
        const Picker& p = pickers[k];
        SCOPED_TRACE(p.name);
        FillWithStandIns(*p.list);
        for (int refill = 1; refill <= 2; ++refill) {
            SCOPED_TRACE("refill " + std::to_string(refill));
            Random::ScriptNextDraws({9});
            ASSERT_NO_THROW(p.pick());
            EXPECT_EQ(p.index, 9);
            ExpectClipsExcept(p, missingEntry[k]);
        }
        const QStringList& reports = errors.Messages();
        ASSERT_EQ(reports.size(), static_cast<qsizetype>(k + 1)) << reports.join('\n').toStdString();
        EXPECT_TRUE(reports.back().endsWith(QLatin1Char('/') + QLatin1String(missingFile[k])))
            << reports.back().toStdString();
    }
}

const ScenarioRow kBrokenClips[] = {
    {"ClipThatIsNotMediaLeavesItsEntryEmptyOnEveryRefill",
     FixtureWith({{"c7.mp4", "not a movie\n"}, {"w12.mp4", "not a movie either\n"}}),
     BrokenClipsLeaveTheirEntriesEmpty},
    {"MissingClipLeavesItsEntryEmptyAndIsReportedOnce", FixtureWithout({"c5.mp4", "w20.mp4"}),
     MissingClipsLeaveTheirEntriesEmpty},
};

SCENARIO_TABLE(QuizState, QuizStateTest, kBrokenClips);

} // namespace
