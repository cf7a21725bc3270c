// The level screens in play: opening a question, answering it right or
// wrong, running out of time, the pointer and the keys, and the ways out.
// Real playback of the fixture movies raises the events (a ~1 s countdown
// and ~0.3 s clips).

#include "game/answer_keys.h"
#include "game/module1.h"
#include "media/catalogue.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "screens/level_screens.h"
#include "screens/w_start.h"
#include "support/layout_run.h"
#include "support/level_test.h"
#include "support/reported_errors.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Long enough for a second, wrong report of the same end to arrive, and
// for the fixture's countdown (about 1 s) to have run out had it still been
// playing.
constexpr int kSettleMs = 1500;

// Builds the SCOPED_TRACE label; the question part is added only for a non-negative index, so the
// default -1 gives "level 3" while Trace(3, 17) gives "level 3 question index 17".
std::string Trace(int level, std::int64_t index = -1)
{
    return "level " + std::to_string(level) + (index >= 0 ? " question index " + std::to_string(index) : "");
}

// The next draw of any generator: tells how many scripted draws a click
// consumed.
std::int64_t NextDraw() { return Random().InRange(0, 1000); }

// An answer area other than the right one.
// ------------------------------------------------------------ opening

struct Question {
    int level;
    std::int64_t index;
    // The area number (1-4) that must be stored as the level's answer once this question is drawn.
    std::int64_t answer;
    // Called to get the picture ImageWell1 must show; it is null when the fixture lacks the file,
    // which the test reports on its own.
    PictureAccessor picture;
};

// Straight from the game's answer keys and question pictures.
const Question kQuestions[] = {
    {1, 0, 4, &L1001},   {1, 49, 4, &L1050},   {1, 5, 1, &L1006},    {2, 0, 1, &L2001},  {2, 49, 4, &L2050},
    {2, 5, 3, &L2006},   {3, 0, 3, &L3001},    {3, 2, 4, &L3003},    {3, 17, 1, &L3018}, {3, 29, 2, &L3030},
    {4, 0, 1, &L4001},   {4, 2, 4, &L4003},    {4, 29, 1, &L4030},   {5, 0, 1, &L5001},  {5, 9, 3, &L5010},
    {5, 29, 2, &L5030},  {6, 0, 1, &L6001},    {6, 12, 1, &L6013},   {6, 17, 4, &L6018}, {6, 29, 2, &L6030},
    {7, 7, 1, &L7008},   {7, 8, 1, &L7009},    {7, 28, 3, &L7029},   {8, 17, 2, &L8018}, {8, 18, 2, &L8019},
    {8, 19, 2, &L8020},  {8, 20, 4, &L8021},   {9, 0, 4, &L9001},    {9, 29, 1, &L9030}, {10, 0, 2, &L10001},
    {10, 2, 1, &L10003}, {10, 17, 2, &L10018}, {10, 29, 1, &L10030},
};

class LevelOpenTest : public LevelTest {};

// Each row is opened with its question index as the only scripted draw, then the stored answer,
// the picture, the countdown and the hidden buttons are checked before the screen is closed for
// the next row.
TEST_F(LevelOpenTest, ShowsTheDrawnQuestionAndStoresItsAnswer)
{
    for (const Question& q : kQuestions) {
        SCOPED_TRACE(Trace(q.level, q.index));
        // The first scripted draw picks the question, so the screen shows row q.index rather than
        // a random one.
        LevelScreen* screen = OpenLevelWith(q.level, {q.index});
        ASSERT_TRUE(screen);
        EXPECT_EQ(AnswerGlobal(q.level), q.answer);
        ASSERT_TRUE(q.picture()) << "question picture missing from the fixture";
        // The accessor's picture and the well's image are compared as the same object, not as
        // equal pixels.
        EXPECT_EQ(screen->ImageWell1()->Image(), q.picture());

        // Opening starts the countdown movie at once; its end is what a time-out later reacts to.
        EXPECT_EQ(screen->MoviePlayer1()->Movie(), TwentySecondTimer());
        EXPECT_TRUE(screen->MoviePlayer1()->IsPlaying());
        const ScreenState state = StateOf(screen);
        // The timer stays off while the countdown plays; only the end of a right answer's clip
        // finds it on.
        EXPECT_FALSE(state.timerOn);
        EXPECT_FALSE(state.playAgainShown);
        EXPECT_FALSE(state.quitShown);
        // Every area the level has is shown: four on most levels, two on level 10.
        EXPECT_EQ(state.areasShown, screen->AnswerAreaCount());
        // Closed here so the next row opens with no level screen left over.
        CloseScreen(screen);
    }
}

TEST_F(LevelOpenTest, EveryQuestionOfEveryLevelCanBeDrawn)
{
    // The last question of each level is drawable and its picture is there;
    // a draw past the end is kept inside the level's questions.
    for (int level = 1; level <= 10; ++level) {
        const auto pictures = Catalogue::QuestionPictures(level);
        // For a level of 50 questions, last is 49, and the overshooting draw below is 56.
        const std::int64_t last = static_cast<std::int64_t>(pictures.size()) - 1;
        // Both draws must land on the last question; a draw of 56 is clamped to 49, so wrapping it
        // to index 6 would fail both checks below.
        for (std::int64_t drawn : {last, last + 7}) {
            SCOPED_TRACE(Trace(level, drawn));
            LevelScreen* screen = OpenLevelWith(level, {drawn});
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->ImageWell1()->Image(), pictures.back()());
            // The answer keys and the picture list must end on the same question for this to hold.
            EXPECT_EQ(AnswerGlobal(level), AnswerKeys::ForLevel(level).back());
            CloseScreen(screen);
        }
    }
}

// ------------------------------------------------------------ answering

class LevelAnswerTest : public LevelTest {};

// Level 10 is left out: a right answer there plays the finish movie instead of a correct clip, as
// the close-box cases show.
TEST_F(LevelAnswerTest, RightAnswerPlaysTheDrawnCorrectClipThenMovesOn)
{
    // Each level 1-9 on its own: scripted question, clip draws 7 (c8) and
    // 30 (w31), and one more draw that must be left for later.
    for (int level = 1; level <= 9; ++level) {
        SCOPED_TRACE(Trace(level));
        const std::int64_t index = 3;
        const int right = AnswerKeys::ForLevel(level)[index];
        // Draws in order: 3 picks the question, 7 and 30 are the two clip draws, and 555 is a
        // marker that must still be waiting after the click.
        QPointer<LevelScreen> screen = OpenLevelWith(level, {index, 7, 30, 555});
        ASSERT_TRUE(screen);
        std::vector<StopSeen> stops;
        // Each movie end seen on this screen is appended to stops, with the timer and button state
        // at that moment.
        RecordStops(screen, stops);
        WindowWatch watch;
        // Cleared first so that the true checked below can only come from this click.
        Module1::TheAnswer1 = false;

        Click(screen->AnswerArea(right));
        // CorrectVideo is zero-based, so the draw of 7 plays c8; the checks on entries 15 and 36
        // confirm this offset of one.
        EXPECT_EQ(screen->MoviePlayer1()->Movie(), c8());
        EXPECT_EQ(Module1::num1, 7);
        EXPECT_EQ(Module1::num1a, 30);
        // Had the click drawn a third value, 555 would be gone; this proves it consumed exactly
        // two.
        EXPECT_EQ(NextDraw(), 555) << "a click draws exactly two clips";
        EXPECT_TRUE(Module1::TheAnswer1);
        // The areas hide as soon as the answer is given, before the clip ends.
        EXPECT_EQ(StateOf(screen).areasShown, 0);
        EXPECT_EQ(Entries(Module1::CorrectVideo)[15], c16());
        EXPECT_EQ(Entries(Module1::WrongVideo)[36], w37());

        // The QPointer becomes null once the level window is deleted.
        ASSERT_TRUE(WaitFor([&] { return screen.isNull(); })) << "the level never closed";
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].ended, c8());
        // The clip's end only switches the timer on; the move to the next screen happens on a
        // later tick.
        EXPECT_TRUE(stops[0].timerOn) << "the move waits for the timer";
        EXPECT_FALSE(stops[0].buttonsShown);

        // After the move only the next screen is left open.
        EXPECT_EQ(OpenGameWindows(), QStringList{NextScreenClassName(level)});
        ASSERT_EQ(watch.Closings().size(), 1u);
        EXPECT_EQ(watch.Closings()[0].closed, LevelClassName(level));
        EXPECT_EQ(watch.Closings()[0].othersShown, QStringList{NextScreenClassName(level)})
            << "the next level is on screen before this one closes";
        // The window count never reached zero during the move, and never went above two.
        EXPECT_EQ(watch.FewestOpen(), 1);
        EXPECT_EQ(watch.MostOpen(), 2);
        // Closed so the next level of the loop starts alone.
        CloseScreen(Window::FindOpen(NextScreenClassName(level)));
    }
}

TEST_F(LevelAnswerTest, RightAnswersLeadFromLevelOneToTheFinalLevel)
{
    // The levels chained as a player meets them, each answered from what it
    // drew itself.
    LevelScreen* screen = OpenLevel(1);
    WindowWatch watch;
    for (int level = 1; level <= 9; ++level) {
        SCOPED_TRACE(Trace(level));
        ASSERT_TRUE(screen);
        EXPECT_EQ(OpenGameWindows(), QStringList{LevelClassName(level)});
        // Read from the global each level stores on opening, so the test follows whatever question
        // was drawn.
        const std::int64_t right = AnswerGlobal(level);
        // Checked before the cast so a bad stored value fails here instead of clicking a missing
        // area.
        ASSERT_TRUE(right >= 1 && right <= 4);
        Click(screen->AnswerArea(static_cast<int>(right)));
        // Whatever num1 was drawn, the clip playing must be CorrectVideo at that index.
        EXPECT_EQ(screen->MoviePlayer1()->Movie(), (*Module1::CorrectVideo)[Module1::num1]);
        // Both conditions are needed: the next screen is already shown before this one closes.
        ASSERT_TRUE(WaitFor([&] {
            return Window::FindOpen(NextScreenClassName(level)) != nullptr && !Window::FindOpen(LevelClassName(level));
        }));
        // After level 9 this is the level 10 screen, which the loop leaves open.
        screen = static_cast<LevelScreen*>(Window::FindOpen(NextScreenClassName(level)));
    }
    EXPECT_EQ(OpenGameWindows(), QStringList{LevelClassName(10)});
    // One closing per level answered, each with exactly one other window on screen.
    EXPECT_EQ(watch.Closings().size(), 9u);
    for (const WindowWatch::Closing& closing : watch.Closings())
        EXPECT_EQ(closing.othersShown.size(), 1) << closing.closed.toStdString();
    EXPECT_EQ(watch.FewestOpen(), 1);
    EXPECT_EQ(watch.MostOpen(), 2);
}

TEST_F(LevelAnswerTest, WrongAnswerPlaysTheDrawnWrongClipThenTheGameIsLost)
{
    // A sample of levels; a wrong answer never moves on, so each level is checked alone.
    for (int level : {1, 2, 5, 9}) {
        SCOPED_TRACE(Trace(level));
        const std::int64_t index = 0;
        const int right = AnswerKeys::ForLevel(level)[index];
        // Draws: 0 picks the question, 2 goes to num1, and 11 picks the wrong clip, which is w12
        // with the same offset of one as the correct clips.
        QPointer<LevelScreen> screen = OpenLevelWith(level, {index, 2, 11});
        ASSERT_TRUE(screen);
        std::vector<StopSeen> stops;
        RecordStops(screen, stops);
        const int sadBefore = sadmusic()->PlayCount();
        // Set true first so the false checked below must come from the wrong click.
        Module1::TheAnswer1 = true;

        // WrongArea gives an area other than right, so the click is always a wrong answer whatever
        // the key holds.
        Click(screen->AnswerArea(WrongArea(right)));
        EXPECT_EQ(screen->MoviePlayer1()->Movie(), w12());
        EXPECT_EQ(Module1::num1, 2);
        EXPECT_FALSE(Module1::TheAnswer1);
        EXPECT_EQ(StateOf(screen).areasShown, 0);

        // Waits for the end of the wrong clip, about 0.3 s in the fixture.
        ASSERT_TRUE(WaitFor([&] { return !stops.empty(); }));
        EXPECT_EQ(stops[0].ended, w12());
        // Unlike a right answer, the clip's end shows PLAY AGAIN and QUIT.
        EXPECT_TRUE(stops[0].buttonsShown);
        EXPECT_TRUE(ShowsLoss(screen, PolicemanGuy()));

        // Nothing more comes: no time-out from the replaced countdown, no
        // second sad tune, no move to another screen.
        QTest::qWait(kSettleMs);
        // The screen is still alive after the wait; a deleted screen would leave the QPointer
        // null.
        ASSERT_TRUE(screen) << "the level closed after a wrong answer";
        // Still one end: the countdown the clip replaced never reports a time-out later.
        EXPECT_EQ(stops.size(), 1u);
        EXPECT_TRUE(ShowsLoss(screen, PolicemanGuy()));
        // The sad tune was started exactly once for this loss.
        EXPECT_EQ(sadmusic()->PlayCount(), sadBefore + 1);
        EXPECT_EQ(OpenGameWindows(), QStringList{LevelClassName(level)});
        CloseScreen(screen);
    }
}

TEST_F(LevelAnswerTest, OneClickPerQuestion)
{
    // The areas hide with the first click; clicking where one was reaches
    // nothing: no second clip, no further draws.
    LevelScreen* screen = OpenLevelWith(3, {0, 4, 5, 900});
    ASSERT_TRUE(screen);
    Canvas* clicked = screen->AnswerArea(1);
    Click(clicked);
    const Ref<Movie> clip = screen->MoviePlayer1()->Movie();
    EXPECT_EQ(clip, w6());
    // Every area, including the one clicked, is hidden; a click on its former centre reaches
    // nothing.
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("area " + std::to_string(k));
        EXPECT_FALSE(screen->AnswerArea(k)->Visible());
        ClickAt(screen, screen->AnswerArea(k)->Bounds().center());
    }
    EXPECT_EQ(screen->MoviePlayer1()->Movie(), clip);
    // 900 still next shows the later clicks drew no clip.
    EXPECT_EQ(NextDraw(), 900);
}

TEST_F(LevelAnswerTest, CountdownRunningOutLosesTheGame)
{
    // TheAnswer1 left true from an earlier right answer must not turn a
    // time-out into a win.
    for (int level : {1, 4, 9}) {
        SCOPED_TRACE(Trace(level));
        LevelScreen* screen = OpenLevelWith(level, {1});
        ASSERT_TRUE(screen);
        std::vector<StopSeen> stops;
        RecordStops(screen, stops);
        const int sadBefore = sadmusic()->PlayCount();
        // Set true to prove the time-out does not read the last answer to decide the result.
        Module1::TheAnswer1 = true;

        ASSERT_TRUE(WaitFor([&] { return !stops.empty(); }));
        EXPECT_EQ(stops[0].ended, TwentySecondTimer());
        // A time-out shows the outoftime picture, where a wrong answer shows PolicemanGuy.
        EXPECT_TRUE(ShowsLoss(screen, outoftime()));
        EXPECT_EQ(sadmusic()->PlayCount(), sadBefore + 1);
        EXPECT_TRUE(Module1::TheAnswer1) << "the time-out leaves the last answer alone";
        // Still only this level: a time-out never moves on.
        EXPECT_EQ(OpenGameWindows(), QStringList{LevelClassName(level)});
        CloseScreen(screen);
    }
}

TEST_F(LevelAnswerTest, TimeOutOnTheLevelAfterARightAnswer)
{
    // As a player meets it: level 1 answered right, level 2 left alone.
    LevelScreen* first = OpenLevelWith(1, {5});
    ASSERT_TRUE(first);
    Click(first->AnswerArea(1));
    // Waits only for level 2 to appear; level 1 closing is covered elsewhere.
    ASSERT_TRUE(WaitFor([] { return Window::FindOpen(LevelClassName(2)) != nullptr; }));
    QPointer<LevelScreen> second = static_cast<LevelScreen*>(Window::FindOpen(LevelClassName(2)));
    // Left true by level 1, which the time-out on level 2 must ignore.
    EXPECT_TRUE(Module1::TheAnswer1);

    // Nothing is clicked on level 2, so only its countdown can bring the loss.
    ASSERT_TRUE(WaitUntilLost(second));
    EXPECT_TRUE(ShowsLoss(second, outoftime()));
    EXPECT_EQ(OpenGameWindows(), QStringList{LevelClassName(2)});
}

// ------------------------------------------------------------ pointer and keys

class LevelInputTest : public LevelTest {};

TEST_F(LevelInputTest, PointerHighlightsOnlyTheAreaItIsOver)
{
    // Level 1 has four areas and level 10 two, so both counts are covered.
    for (int level : {1, 10}) {
        SCOPED_TRACE(Trace(level));
        LevelScreen* screen = OpenLevel(level);
        ASSERT_TRUE(screen);
        const int count = screen->AnswerAreaCount();
        // Lists the numbers of areas that currently have a backdrop, which is how a highlight
        // shows.
        auto highlighted = [&] {
            std::vector<int> on;
            for (int k = 1; k <= count; ++k) {
                if (screen->AnswerArea(k)->Backdrop())
                    on.push_back(k);
            }
            return on;
        };
        for (int k = 1; k <= count; ++k) {
            SCOPED_TRACE("area " + std::to_string(k));
            // Moving onto an area must move the highlight, clearing the one before.
            Hover(screen->AnswerArea(k));
            EXPECT_EQ(highlighted(), std::vector<int>{k});
            // The highlight is the Selector picture.
            EXPECT_EQ(screen->AnswerArea(k)->Backdrop(), Selector());
        }
        // Off the areas, onto the picture around them.
        HoverAt(screen, screen->ImageWell1()->Bounds().topLeft() + QPoint(20, 20));
        // With the pointer on the picture but off every area, no area keeps a highlight.
        EXPECT_EQ(highlighted(), std::vector<int>{});
        CloseScreen(screen);
    }
}

// The hidden text field must take no character, edit or paste, and no key may answer the question.
TEST_F(LevelInputTest, TheHiddenFieldSwallowsEveryKey)
{
    LevelScreen* screen = OpenLevel(4);
    ASSERT_TRUE(screen);
    QWidget* field = screen->TextField1()->Widget();
    // Something is put on the clipboard so Ctrl+V would paste text if the field let it.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClicks(field, "Kez 42!");
    // Return, Enter and Space are included because they could press a default button.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Delete,
                        Qt::Key_Left, Qt::Key_Home})
        QTest::keyClick(field, key);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    // After typing, editing keys and paste, the field is still empty.
    EXPECT_EQ(screen->TextField1()->Text(), QString());
    // Keys change nothing on the screen either.
    const ScreenState state = StateOf(screen);
    // All four areas still shown: no key answered the question.
    EXPECT_EQ(state.areasShown, 4);
    EXPECT_FALSE(state.playAgainShown);
    EXPECT_EQ(screen->MoviePlayer1()->Movie(), TwentySecondTimer());
}

// ------------------------------------------------------------ ways out

// Loses level `level` by a wrong answer and waits for both buttons.
LevelScreen* LoseLevel(int level)
{
    // Draw 0 picks question 0, so the wrong area can be read from the first answer key; the clip
    // draws are left unscripted.
    Random::ScriptNextDraws({0});
    QPointer<LevelScreen> screen = OpenLevel(level);
    // Null if the level did not open, so callers fail on their own assert.
    if (!screen)
        return nullptr;
    Click(screen->AnswerArea(WrongArea(AnswerKeys::ForLevel(level)[0])));
    // The QPointer turns null if the screen was deleted while waiting, so a vanished screen also
    // yields null.
    return WaitUntilLost(screen) ? screen.data() : nullptr;
}

class LevelExitTest : public LevelTest {};

TEST_F(LevelExitTest, PlayAgainShowsANewStartScreenThenClosesTheLevel)
{
    // Level 10 is included because its screen class has only two areas.
    for (int level : {1, 6, 10}) {
        SCOPED_TRACE(Trace(level));
        QPointer<LevelScreen> screen = LoseLevel(level);
        ASSERT_TRUE(screen);
        // Started after the loss so only the windows PLAY AGAIN opens and closes are counted.
        WindowWatch watch;
        Click(screen->PlayAgainButton());
        ASSERT_TRUE(WaitFor([&] { return screen.isNull(); }));
        EXPECT_EQ(OpenGameWindows(), QStringList{StartScreenClassName()});
        EXPECT_TRUE(W_Start()->Visible());
        ASSERT_EQ(watch.Closings().size(), 1u);
        // The start screen is already shown when the level closes, so the count never drops to
        // zero.
        EXPECT_EQ(watch.Closings()[0].othersShown, QStringList{StartScreenClassName()});
        EXPECT_EQ(watch.FewestOpen(), 1);
        // Closed so the next level of the loop starts alone.
        CloseScreen(W_Start());
    }
}

TEST_F(LevelExitTest, QuitEndsTheGameWithExitCodeZero)
{
    LevelScreen* screen = LoseLevel(7);
    ASSERT_TRUE(screen);
    // The click must ask the game to quit with exit code 0.
    EXPECT_EQ(QuitRequestedBy([&] { Click(screen->QuitButton()); }), 0);
    EXPECT_EQ(Runtime::ExitCode(), 0);
}

// The close box in each state of a level: the screen closes, the game
// quits (AutoQuit), and nothing of the level carries on afterwards.
enum class Moment { Countdown, AnswerClip, Lost, FinishMovie };

struct CloseCase {
    const char* name;
    int level;
    Moment moment;
};

// Makes gtest print a case by its name instead of raw bytes.
void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class LevelCloseBoxTest : public LevelTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(LevelCloseBoxTest, ClosingTheOnlyWindowQuits)
{
    const CloseCase& c = GetParam();
    RegisterGameApp();
    // Three zeros: question 0 and both clip draws, so every case plays the same clip.
    Random::ScriptNextDraws({0, 0, 0});
    QPointer<LevelScreen> screen = OpenLevel(c.level);
    ASSERT_TRUE(screen);
    const int right = AnswerKeys::ForLevel(c.level)[0];
    // Each case brings the level to its moment before the close box is pressed; Countdown does
    // nothing, so the countdown is still running.
    switch (c.moment) {
    case Moment::Countdown:
        break;
    case Moment::AnswerClip:
        // The wrong clip is still playing when the close box is pressed.
        Click(screen->AnswerArea(WrongArea(right)));
        break;
    case Moment::FinishMovie:
        Click(screen->AnswerArea(right));
        // On level 10 a right answer plays the finish movie; this case is only used with level 10.
        ASSERT_EQ(screen->MoviePlayer1()->Movie(), finish());
        break;
    case Moment::Lost:
        Click(screen->AnswerArea(WrongArea(right)));
        // Waits for the loss so the close box is pressed with both buttons on screen.
        ASSERT_TRUE(WaitUntilLost(screen));
        break;
    }
    // Taken after the Lost case's own loss, so only a tune started after closing counts.
    const int sadBefore = sadmusic()->PlayCount();

    // The wait is inside the captured action so a late movie end would still show up as a second
    // quit request or a sad tune.
    const auto quit = QuitRequestedBy([&] {
        PressCloseBox(screen);
        // Longer than any fixture movie still playing would take.
        QTest::qWait(kSettleMs);
    });
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(Runtime::ExitCode(), 0);
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(Window::OpenCount(), 0);
    // A closed level must not go on to report a loss from a movie that was still playing.
    EXPECT_EQ(sadmusic()->PlayCount(), sadBefore) << "a closed level lost a game";
}

// Level 10 appears twice, once counting down and once playing the finish movie; the lambda turns
// each case name into the test name.
INSTANTIATE_TEST_SUITE_P(States, LevelCloseBoxTest,
                         ::testing::Values(CloseCase{"Countdown", 2, Moment::Countdown},
                                           CloseCase{"AnswerClip", 5, Moment::AnswerClip},
                                           CloseCase{"Lost", 1, Moment::Lost},
                                           CloseCase{"FinalCountdown", 10, Moment::Countdown},
                                           CloseCase{"FinishMovie", 10, Moment::FinishMovie}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ missing media

// Inside a layout without sadmusic.mp3: the loss shows its picture and
// offers PLAY AGAIN and QUIT, silently; the missing tune is reported once,
// by its path.
void ExpectLossWithoutSadMusic(const QStringList& errors, bool byTimeOut)
{
    // Draws are not scripted, so the wrong area is read from the answer level 2 stored on opening.
    LevelScreen* screen = OpenLevel(2);
    ASSERT_TRUE(screen);
    if (!byTimeOut)
        Click(screen->AnswerArea(WrongArea(static_cast<int>(AnswerGlobal(2)))));
    ASSERT_TRUE(WaitUntilLost(screen));
    // Leaves time for a second report of the same missing file to arrive.
    QTest::qWait(kSettleMs);
    EXPECT_TRUE(ShowsLoss(screen, byTimeOut ? outoftime() : PolicemanGuy()));
    // Exactly one report for the missing tune, however the loss came about.
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral("/Resources/sadmusic.mp3"))) << errors[0].toStdString();
}

// The bodies collect the reports themselves: they read them as they go.
void WrongAnswerWithoutSadMusic()
{
    // Kept alive for the whole body so every report made while the level plays is collected.
    const ReportedErrors errors;
    ExpectLossWithoutSadMusic(errors.Messages(), false);
}

void TimeOutWithoutSadMusic()
{
    const ReportedErrors errors;
    ExpectLossWithoutSadMusic(errors.Messages(), true);
}

void LevelOneWithoutItsQuestionPicture()
{
    const ReportedErrors errors;
    // Draw 5 picks question index 5, whose picture L1006 the fixture for this row lacks.
    Random::ScriptNextDraws({5});
    LevelScreen* screen = OpenLevel(1);
    ASSERT_TRUE(screen);
    // The picture is absent, yet the answer and the areas below are still set up.
    EXPECT_EQ(screen->ImageWell1()->Image(), nullptr);
    EXPECT_EQ(Module1::Level1Answer, 1);
    EXPECT_EQ(StateOf(screen).areasShown, 4);
    // Answer 1 is right for this question, so the level must still move on to level 2.
    Click(screen->AnswerArea(1));
    ASSERT_TRUE(WaitFor([] { return Window::FindOpen(LevelClassName(2)) && !Window::FindOpen(LevelClassName(1)); }));
    const QStringList& reports = errors.Messages();
    ASSERT_EQ(reports.size(), 1) << reports.join(QLatin1Char('\n')).toStdString();
    // The one report names the missing picture by its path.
    EXPECT_TRUE(reports[0].endsWith(QStringLiteral("/Resources/Pictures/L1006.png"))) << reports[0].toStdString();
}

// Each row pairs a test name, a fixture missing the named file, and the body run inside it.
const ScenarioRow kMissingMedia[] = {
    {"MissingSadMusicIsReportedOnceAndAWrongAnswerStillOffersAWayOut", FixtureWithout({"sadmusic.mp3"}),
     WrongAnswerWithoutSadMusic},
    {"MissingSadMusicIsReportedOnceAndATimeOutStillOffersAWayOut", FixtureWithout({"sadmusic.mp3"}),
     TimeOutWithoutSadMusic},
    {"MissingQuestionPictureStillLetsTheLevelBePlayed", FixtureWithout({"Pictures/L1006.png"}),
     LevelOneWithoutItsQuestionPicture},
};

SCENARIO_TABLE(LevelMissingMedia, LevelTest, kMissingMedia);

} // namespace
