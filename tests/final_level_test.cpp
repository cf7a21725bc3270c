// The final level answers in its own way: a right answer plays the finish
// movie instead of a correct-answer clip and then returns to a new start
// screen; only the wrong-answer picker runs.

#include "game/answer_keys.h"
#include "game/module1.h"
#include "media/catalogue.h"
#include "platform/random.h"
#include "screens/level_screens.h"
#include "screens/w_start.h"
#include "support/level_test.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <string>
#include <vector>

namespace {

// The final level's members, checked by the compiler: the accessors and
// handlers of its two answer areas, and nothing for a third or a fourth.
template <class Screen>
concept HasAreasOneAndTwo = requires(const Screen& s)
{
    s.Canvas1();
    s.Canvas2();
    &Screen::Canvas1_MouseDown;
    &Screen::Canvas1_MouseEnter;
    &Screen::Canvas1_MouseExit;
    &Screen::Canvas2_MouseDown;
    &Screen::Canvas2_MouseEnter;
    &Screen::Canvas2_MouseExit;
};

template <class Screen>
concept HasAnythingOfAreaThreeOrFour = requires(const Screen& s)
{
    s.Canvas3();
}
|| requires(const Screen& s) { s.Canvas4(); }
|| requires { &Screen::Canvas3_MouseDown; }
|| requires { &Screen::Canvas3_MouseEnter; }
|| requires { &Screen::Canvas3_MouseExit; }
|| requires { &Screen::Canvas4_MouseDown; }
|| requires { &Screen::Canvas4_MouseEnter; }
|| requires { &Screen::Canvas4_MouseExit; };

static_assert(HasAreasOneAndTwo<kez::W_10_Kez_Zelnir>);
static_assert(!HasAnythingOfAreaThreeOrFour<kez::W_10_Kez_Zelnir>);
// The same check finds them on a four-area level.
static_assert(HasAnythingOfAreaThreeOrFour<kez::W_9_Kez_GrandMaster>);

// Question index 0 of the final level: its right area is 2 (right).
constexpr std::int64_t kQuestion = 0;
constexpr int kRightArea = 2;
constexpr int kWrongArea = 1;

class FinalLevelTest : public LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        ASSERT_EQ(AnswerKeys::ForLevel(10)[kQuestion], kRightArea);
        // What an earlier level left behind: a drawn correct clip in place.
        sentinel_ = New<Movie>(QStringLiteral("left-by-an-earlier-level.mp4"));
        Module1::CorrectVideo->Store(4, sentinel_);
        Module1::num1 = 4;
    }

    // The correct-answer picker must not have run.
    void ExpectCorrectPickerUntouched()
    {
        EXPECT_EQ(Module1::num1, 4);
        const auto entries = Entries(Module1::CorrectVideo);
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i], i == 4 ? sentinel_ : nullptr) << "CorrectVideo entry " << i;
    }

    // The wrong-answer picker ran, once: refilled with w1..w37, its draw
    // taken, and the next scripted draw still waiting.
    void ExpectWrongPickerRanOnce(std::int64_t drawn, std::int64_t nextDraw)
    {
        EXPECT_EQ(Module1::num1a, drawn);
        const auto entries = Entries(Module1::WrongVideo);
        const auto clips = Catalogue::WrongClips();
        ASSERT_EQ(entries.size(), clips.size());
        for (size_t i = 0; i < clips.size(); ++i)
            EXPECT_EQ(entries[i], clips[i]()) << "WrongVideo entry " << i;
        EXPECT_EQ(Random().InRange(0, 1000), nextDraw) << "the click drew more than once";
    }

    Ref<Movie> sentinel_;
};

TEST_F(FinalLevelTest, RightAnswerPlaysTheFinishThenANewStartScreen)
{
    QPointer<LevelScreen> screen = OpenLevelWith(10, {kQuestion, 13, 777});
    ASSERT_TRUE(screen);
    std::vector<StopSeen> stops;
    RecordStops(screen, stops);
    WindowWatch watch;
    Module1::TheAnswer1 = false;
    const int sadBefore = sadmusic()->PlayCount();

    Click(screen->AnswerArea(kRightArea));
    ASSERT_TRUE(finish());
    EXPECT_EQ(screen->MoviePlayer1()->Movie(), finish());
    EXPECT_TRUE(Module1::TheAnswer1);
    EXPECT_EQ(StateOf(screen).areasShown, 0);
    ExpectWrongPickerRanOnce(13, 777);
    ExpectCorrectPickerUntouched();

    ASSERT_TRUE(WaitFor([&] { return screen.isNull(); })) << "the final level never closed";
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].ended, finish());
    EXPECT_TRUE(stops[0].timerOn) << "the finish's end starts the timer";
    EXPECT_FALSE(stops[0].buttonsShown);

    EXPECT_EQ(OpenGameWindows(), QStringList{StartScreenClassName()});
    EXPECT_TRUE(W_Start()->Visible());
    ASSERT_EQ(watch.Closings().size(), 1u);
    EXPECT_EQ(watch.Closings()[0].closed, LevelClassName(10));
    EXPECT_EQ(watch.Closings()[0].othersShown, QStringList{StartScreenClassName()})
        << "the start screen is up before the final level closes";
    EXPECT_EQ(watch.FewestOpen(), 1);
    EXPECT_EQ(sadmusic()->PlayCount(), sadBefore);
    ExpectCorrectPickerUntouched();
}

TEST_F(FinalLevelTest, WrongAnswerPlaysTheDrawnWrongClipAndEndsTheGame)
{
    LevelScreen* screen = OpenLevelWith(10, {kQuestion, 20, 321});
    ASSERT_TRUE(screen);
    std::vector<StopSeen> stops;
    RecordStops(screen, stops);
    Module1::TheAnswer1 = true;
    const int sadBefore = sadmusic()->PlayCount();

    Click(screen->AnswerArea(kWrongArea));
    EXPECT_EQ(screen->MoviePlayer1()->Movie(), w21());
    EXPECT_FALSE(Module1::TheAnswer1);
    ExpectWrongPickerRanOnce(20, 321);
    ExpectCorrectPickerUntouched();

    ASSERT_TRUE(WaitFor([&] { return !stops.empty(); }));
    EXPECT_EQ(stops[0].ended, w21());
    EXPECT_TRUE(ShowsLoss(screen, PolicemanGuy()));
    EXPECT_EQ(sadmusic()->PlayCount(), sadBefore + 1);
    EXPECT_EQ(OpenGameWindows(), QStringList{LevelClassName(10)});
}

TEST_F(FinalLevelTest, TimeOutEndsTheGameEvenAfterARightAnswer)
{
    LevelScreen* screen = OpenLevelWith(10, {kQuestion});
    ASSERT_TRUE(screen);
    std::vector<StopSeen> stops;
    RecordStops(screen, stops);
    Module1::TheAnswer1 = true; // level 9 was answered right
    const int sadBefore = sadmusic()->PlayCount();

    ASSERT_TRUE(WaitFor([&] { return !stops.empty(); }));
    EXPECT_EQ(stops[0].ended, TwentySecondTimer());
    EXPECT_TRUE(ShowsLoss(screen, outoftime()));
    EXPECT_EQ(sadmusic()->PlayCount(), sadBefore + 1);
    EXPECT_EQ(OpenGameWindows(), QStringList{LevelClassName(10)});
    ExpectCorrectPickerUntouched();
}

TEST_F(FinalLevelTest, ReachedFromLevelNineAndWonFromThere)
{
    // Level 9 answered right leads to the final level, whose right answer
    // leads back to a start screen; the correct picker ran for level 9 only.
    LevelScreen* nine = OpenLevelWith(9, {0, 6, 9});
    ASSERT_TRUE(nine);
    Click(nine->AnswerArea(AnswerKeys::ForLevel(9)[0]));
    EXPECT_EQ(nine->MoviePlayer1()->Movie(), c7());
    ASSERT_TRUE(WaitFor([] { return Window::FindOpen(LevelClassName(10)) && !Window::FindOpen(LevelClassName(9)); }));
    auto* ten = static_cast<LevelScreen*>(Window::FindOpen(LevelClassName(10)));
    EXPECT_EQ(Module1::num1, 6);

    Click(ten->AnswerArea(static_cast<int>(Module1::Level10Answer)));
    EXPECT_EQ(ten->MoviePlayer1()->Movie(), finish());
    EXPECT_EQ(Module1::num1, 6);
    EXPECT_EQ((*Module1::CorrectVideo)[Module1::num1], c7());
    ASSERT_TRUE(WaitFor([] { return OpenGameWindows() == QStringList{StartScreenClassName()}; }));
}

} // namespace
