// Whole games, played through the real start-up on the real generated media
// beside the game (20 s countdown, clips of a few seconds, the finish movie).
// Each answer is read from the level's answer global, as a player who knows
// the answers would click, and every clip plays to its real end.

#include "game/answer_keys.h"
#include "game/module1.h"
#include "media/catalogue.h"
#include "platform/framework.h"
#include "screens/level_screens.h"
#include "screens/w_start.h"
#include "support/level_test.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <memory>
#include <string>

namespace {

// The longest real movie is the finish (a few seconds); this leaves room
// for a busy machine without hiding a screen that never moves on.
constexpr int kMoveTimeoutMs = 40000;

std::string Trace(int game, int level) { return "game " + std::to_string(game) + " level " + std::to_string(level); }

class WholeGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As main() starts the game, short of handing the thread to the
        // event loop: the test drives the loop itself.
        static int argc = 1;
        static char name[] = "kez_e2e_tests";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(Driver::StartGame(argc, argv));
        ASSERT_TRUE(TheOnlyWindowIs(StartScreenClassName()));
        watch_ = std::make_unique<WindowWatch>();
    }

    void TearDown() override { EXPECT_TRUE(reported_.None()); }

    // Every move so far showed the next screen before closing the last one,
    // so one game window was open at all times but for those moments.
    void ExpectOneWindowAtATime(size_t moves)
    {
        EXPECT_EQ(watch_->Closings().size(), moves);
        for (const WindowWatch::Closing& closing : watch_->Closings())
            EXPECT_EQ(closing.othersShown.size(), 1) << "closing " << closing.closed.toStdString();
        EXPECT_EQ(watch_->FewestOpen(), 1);
        EXPECT_EQ(watch_->MostOpen(), 2);
    }

    static ::testing::AssertionResult TheOnlyWindowIs(const QString& className)
    {
        const QStringList open = OpenGameWindows();
        if (open == QStringList{className} && Window::OpenCount() == 1 && Window::FindOpen(className)->Visible())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "open: " << open.join(", ").toStdString() << " (" << Window::OpenCount()
                                             << " windows), expected only " << className.toStdString();
    }

    // Waits until `next` is the one window left.
    static ::testing::AssertionResult MovesOnTo(const QString& next)
    {
        WaitFor([&] { return OpenGameWindows() == QStringList{next}; }, kMoveTimeoutMs);
        return TheOnlyWindowIs(next);
    }

    void PressStart()
    {
        ASSERT_TRUE(FindStartScreen());
        Click(FindStartScreen()->Start_Button());
        ASSERT_TRUE(MovesOnTo(LevelClassName(1)));
    }

    // Answers the level on screen right and waits for the next screen.
    void AnswerRight(int level)
    {
        LevelScreen* screen = FindLevel(level);
        ASSERT_TRUE(screen);
        const std::int64_t right = AnswerGlobal(level);
        ASSERT_GE(right, 1);
        ASSERT_LE(right, screen->AnswerAreaCount());
        Click(screen->AnswerArea(static_cast<int>(right)));
        const Ref<Movie> expected = level < 10 ? (*Module1::CorrectVideo)[Module1::num1] : finish();
        ASSERT_TRUE(expected);
        EXPECT_EQ(screen->MoviePlayer1()->Movie(), expected);
        EXPECT_TRUE(Module1::TheAnswer1);
        ASSERT_TRUE(MovesOnTo(NextScreenClassName(level)));
    }

    ReportedErrors reported_;
    std::unique_ptr<WindowWatch> watch_;
};

TEST_F(WholeGameTest, WinningEveryLevelReturnsToANewStartScreen)
{
    PressStart();
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(Trace(1, level));
        AnswerRight(level);
    }
    ExpectOneWindowAtATime(11); // the start screen and ten levels
    EXPECT_EQ(sadmusic()->PlayCount(), 0);

    // The new start screen's Quit ends the game.
    const auto quit = QuitRequestedBy([] { Click(FindStartScreen()->QuitButton()); });
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(Runtime::ExitCode(), 0);
}

TEST_F(WholeGameTest, LosingOnAMiddleLevelThenPlayingAgain)
{
    constexpr int kLostLevel = 5;
    PressStart();
    for (int level = 1; level < kLostLevel; ++level) {
        SCOPED_TRACE(Trace(1, level));
        AnswerRight(level);
    }

    QPointer<LevelScreen> lost = FindLevel(kLostLevel);
    ASSERT_TRUE(lost);
    const int wrong = WrongArea(static_cast<int>(AnswerGlobal(kLostLevel)));
    Click(lost->AnswerArea(wrong));
    EXPECT_EQ(lost->MoviePlayer1()->Movie(), (*Module1::WrongVideo)[Module1::num1a]);
    ASSERT_TRUE(WaitUntilLost(lost, kMoveTimeoutMs));
    EXPECT_TRUE(ShowsLoss(lost, PolicemanGuy()));
    EXPECT_EQ(sadmusic()->PlayCount(), 1);
    EXPECT_TRUE(TheOnlyWindowIs(LevelClassName(kLostLevel)));

    Click(lost->PlayAgainButton());
    ASSERT_TRUE(MovesOnTo(StartScreenClassName()));

    PressStart();
    {
        SCOPED_TRACE(Trace(2, 1));
        AnswerRight(1);
    }
    EXPECT_TRUE(TheOnlyWindowIs(LevelClassName(2)));
    // Start, levels 1-4, the lost level, start again, level 1.
    ExpectOneWindowAtATime(8);

    // The close box of the last window ends the game.
    const auto quit = QuitRequestedBy([] { PressCloseBox(FindLevel(2)); });
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(Window::OpenCount(), 0);
}

} // namespace
