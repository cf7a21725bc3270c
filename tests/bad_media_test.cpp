// Bad media: the game plays on through the real screens with one thing in
// its media folder broken, never hangs, and reports exactly the errors it
// should. Each case shapes its own layout of the fixture media and plays in
// a process of its own.

#include "support/layout_run.h"
#include "support/qt_app.h"

#include "levels/level_screen.h"
#include "levels/level_screens.h"
#include "media/catalogue.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "shell/w_start.h"
#include "soak/game_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>

#include <functional>

using GameDriver::Click;
using GameDriver::LossButtonsShowing;
using GameDriver::OpenLevel;
using GameDriver::WaitFor;

namespace {

// Long enough for any fixture movie to end or fail, including one the media
// back end never reports and the player gives up on after a few seconds.
constexpr int kRestMs = 10000;

QByteArray FixtureBytes(const QString& relativePath, qint64 size = -1)
{
    QFile file(FixtureResourcesPath() + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read fixture " << relativePath.toStdString();
        return {};
    }
    return size < 0 ? file.readAll() : file.read(size);
}

class BadMediaScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        Runtime::InstallErrorCatcher();
        Runtime::SetErrorReporter([this](const QString& message) { errors.append(message); });
    }

    void TearDown() override { Runtime::SetErrorReporter({}); }

    // Presses START THE GAME; level 1 opens on question `question` (0-based).
    LevelScreen* StartGame(int question = 0)
    {
        Random::ScriptNextDraws({question});
        Click(W_Start()->Start_Button());
        LevelScreen* level = OpenLevel(1);
        EXPECT_NE(level, nullptr) << "level 1 did not open";
        return level;
    }

    // Clicks the right or a wrong answer area, with the first correct and
    // the first wrong clip drawn.
    static void Answer(LevelScreen* screen, bool right)
    {
        const int level = screen->Record().level;
        const int key = static_cast<int>(*screen->Record().answerGlobal);
        const int area = right ? key : key % screen->AnswerAreaCount() + 1;
        Random::ScriptNextDraws(GameDriver::AnswerDraws(level, right, 0, 0, 0));
        Click(screen->AnswerArea(area));
    }

    // The screen comes to rest as atRest says within kRestMs and stays so:
    // no late Stop, error or window after it.
    void ExpectRest(const std::function<bool()>& atRest, const char* what)
    {
        ASSERT_TRUE(WaitFor(atRest, kRestMs)) << what << " did not come";
        const qsizetype errorsThen = errors.size();
        const int windowsThen = Window::OpenCount();
        GameDriver::Pause(500);
        EXPECT_TRUE(atRest()) << what << " did not last";
        EXPECT_EQ(errors.size(), errorsThen) << errors.join('\n').toStdString();
        EXPECT_EQ(Window::OpenCount(), windowsThen);
    }

    static bool AnswerAreasHidden(const LevelScreen* screen)
    {
        for (int k = 1; k <= screen->AnswerAreaCount(); ++k)
            if (screen->AnswerArea(k)->Visible())
                return false;
        return true;
    }

    // A loss with its buttons, showing the picture of how it was lost.
    void ExpectLoss(LevelScreen* screen, PictureAccessor picture, const char* what)
    {
        const QPointer<LevelScreen> guard = screen;
        ExpectRest([guard] { return guard && LossButtonsShowing(*guard) && AnswerAreasHidden(guard); }, what);
        if (guard)
            EXPECT_EQ(guard->ImageWell1()->Image(), picture()) << what;
    }

    // After a right answer the next level takes over.
    LevelScreen* ExpectNextLevel(int level)
    {
        LevelScreen* next = nullptr;
        ExpectRest(
            [&] {
                next = OpenLevel(level + 1);
                return next && next->isVisible() && !OpenLevel(level);
            },
            "the next level");
        return next;
    }

    // The first correct clip takes level 1 to level 2, the first wrong clip
    // loses level 2: both clips get played whatever is wrong with them.
    void PlayTheFirstClips()
    {
        LevelScreen* one = StartGame();
        ASSERT_NE(one, nullptr);
        Answer(one, true);
        LevelScreen* two = ExpectNextLevel(1);
        ASSERT_NE(two, nullptr);
        Answer(two, false);
        ExpectLoss(two, &PolicemanGuy, "a loss by the wrong clip");
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }

    QStringList errors;
};

} // namespace

// ---- scenarios: each runs inside the layout BadMediaLayout shapes for it -------

// A countdown that is not a movie: nothing plays, so the Stop comes at once
// and is judged a time-out, every time the level opens.
TEST_F(BadMediaScenario, ZeroByteCountdown)
{
    SCENARIO_ONLY();
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE(game);
        LevelScreen* level = StartGame();
        ASSERT_NE(level, nullptr);
        ExpectLoss(level, &outoftime, "a time-out");
        Click(level->PlayAgainButton());
        ASSERT_TRUE(WaitFor([] { return GameDriver::OpenStartScreen() && !OpenLevel(1); }, kRestMs));
    }
    EXPECT_EQ(TwentySecondTimer(), nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Clips cut short still look like movies, so they reach the player, which
// fails to decode them; each still ends, and the game moves on.
TEST_F(BadMediaScenario, ClipsCutShort)
{
    SCENARIO_ONLY();
    ASSERT_NE(c1(), nullptr);
    ASSERT_NE(w1(), nullptr);
    PlayTheFirstClips();
}

// Clips that are not movies at all open as nothing; playing nothing ends at
// once and no error is raised.
TEST_F(BadMediaScenario, ClipsThatAreNotMovies)
{
    SCENARIO_ONLY();
    PlayTheFirstClips();
    EXPECT_EQ(c1(), nullptr);
    EXPECT_EQ(w1(), nullptr);
}

// A question picture that does not decode shows no picture; the level plays on.
TEST_F(BadMediaScenario, QuestionPictureThatIsText)
{
    SCENARIO_ONLY();
    LevelScreen* one = StartGame(0);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(L1001(), nullptr);
    EXPECT_EQ(one->ImageWell1()->Image(), nullptr);
    EXPECT_TRUE(one->MoviePlayer1()->IsPlaying()) << "the countdown runs as usual";
    Answer(one, true);
    LevelScreen* two = ExpectNextLevel(1);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(two->ImageWell1()->Image(), nullptr) << "the other pictures are there";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Without a media folder every screen builds and no accessor raises. The
// countdown is nothing, so level 1 times out at once, and the sad tune is
// nothing too: the Stop handler reports that once, after the picture, and
// the loss buttons stay hidden.
TEST_F(BadMediaScenario, NoResourcesFolder)
{
    SCENARIO_ONLY();
    EXPECT_EQ(W_Start()->Backdrop(), nullptr);
    LevelScreen* one = StartGame();
    ASSERT_NE(one, nullptr);
    ExpectRest([&] { return AnswerAreasHidden(one) && !errors.isEmpty(); }, "the time-out");
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[0].contains("NilObjectException")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("sadmusic")) << errors[0].toStdString();
    EXPECT_FALSE(one->PlayAgainButton()->Visible());
    EXPECT_FALSE(one->QuitButton()->Visible());
    EXPECT_EQ(OpenLevel(1), one) << "the game stays on the level";

    errors.clear();
    EXPECT_EQ(TwentySecondTimer(), nullptr);
    EXPECT_EQ(sadmusic(), nullptr);
    EXPECT_EQ(c1(), nullptr);
    EXPECT_EQ(FRONTNEW(), nullptr);
    EXPECT_TRUE(errors.isEmpty()) << "accessors raise nothing without the folder";
}

// Without the pictures every screen builds bare, and a whole game, won and
// then lost, plays as usual.
TEST_F(BadMediaScenario, NoPicturesFolder)
{
    SCENARIO_ONLY();
    EXPECT_EQ(W_Start()->Backdrop(), nullptr);
    GameDriver::Player player;
    int levelsSeen = 0;
    player.onLevel = [&](LevelScreen& level) {
        ++levelsSeen;
        SCOPED_TRACE(level.Record().level);
        EXPECT_EQ(level.ImageWell1()->Image(), nullptr);
        EXPECT_EQ(level.Canvas5()->Backdrop(), nullptr);
        EXPECT_EQ(level.Canvas6()->Backdrop(), nullptr);
    };
    ASSERT_TRUE(player.Play({10, GameDriver::Ending::Win, 7})) << player.Failure().toStdString();
    ASSERT_TRUE(player.Play({3, GameDriver::Ending::WrongAnswer, 8})) << player.Failure().toStdString();
    EXPECT_EQ(levelsSeen, 13);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Without the sad tune the loss picture is set, then the missing tune is
// reported once; the buttons stay hidden.
TEST_F(BadMediaScenario, NoSadMusic)
{
    SCENARIO_ONLY();
    LevelScreen* one = StartGame();
    ASSERT_NE(one, nullptr);
    Answer(one, false);
    ExpectRest([&] { return AnswerAreasHidden(one) && !errors.isEmpty(); }, "the loss");
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[0].contains("sadmusic")) << errors[0].toStdString();
    EXPECT_EQ(one->ImageWell1()->Image(), PolicemanGuy());
    EXPECT_FALSE(one->PlayAgainButton()->Visible());
    EXPECT_FALSE(one->QuitButton()->Visible());
}

// A clip file that is missing: the first answer click reports it and does
// nothing else, so the countdown runs out; from then on the clip is nothing
// and a wrong answer ends at once.
TEST_F(BadMediaScenario, MissingClip)
{
    SCENARIO_ONLY();
    LevelScreen* one = StartGame();
    ASSERT_NE(one, nullptr);
    Answer(one, false);
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[0].contains("w1")) << errors[0].toStdString();
    EXPECT_FALSE(AnswerAreasHidden(one)) << "the click handler stopped at the error";
    ExpectLoss(one, &outoftime, "the time-out after the failed click");

    Click(one->PlayAgainButton());
    ASSERT_TRUE(WaitFor([] { return GameDriver::OpenStartScreen() && !OpenLevel(1); }, kRestMs));
    LevelScreen* again = StartGame();
    ASSERT_NE(again, nullptr);
    Answer(again, false);
    ExpectLoss(again, &PolicemanGuy, "a loss by the missing clip");
    EXPECT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
}

// Without an audio device the sad tune plays silently: its play raises
// nothing, its player goes away, and the next game goes on.
TEST_F(BadMediaScenario, NoAudioDevice)
{
    SCENARIO_ONLY();
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "an audio device is still in reach";
    LevelScreen* one = StartGame();
    ASSERT_NE(one, nullptr);
    Answer(one, false);
    ExpectLoss(one, &PolicemanGuy, "a loss with its sad tune");
    ASSERT_NE(sadmusic(), nullptr);
    EXPECT_EQ(sadmusic()->PlayCount(), 1);
    EXPECT_TRUE(WaitFor([] { return qApp->findChildren<QMediaPlayer*>(Qt::FindDirectChildrenOnly).isEmpty(); }, kRestMs))
        << "the sad tune's player never finished";

    Click(one->PlayAgainButton());
    ASSERT_TRUE(WaitFor([] { return GameDriver::OpenStartScreen() && !OpenLevel(1); }, kRestMs));
    LevelScreen* again = StartGame();
    ASSERT_NE(again, nullptr);
    Answer(again, true);
    EXPECT_NE(ExpectNextLevel(1), nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// ---- layouts --------------------------------------------------------------------

namespace {

struct BrokenMedia {
    const char* scenario;  // BadMediaScenario.<scenario>
    std::function<void(ScenarioLayout&)> breakIt;
};

void PrintTo(const BrokenMedia& c, std::ostream* os) { *os << c.scenario; }

const BrokenMedia kBrokenMedia[] = {
    {"ZeroByteCountdown", [](ScenarioLayout& l) { l.Put("TwentySecondTimer.mp4", {}); }},
    {"ClipsCutShort",
     [](ScenarioLayout& l) {
         l.Put("c1.mp4", FixtureBytes("c1.mp4", 2048));
         l.Put("w1.mp4", FixtureBytes("w1.mp4", 2048));
     }},
    {"ClipsThatAreNotMovies",
     [](ScenarioLayout& l) {
         l.Put("c1.mp4", "just some text, not a movie\n");
         l.Put("w1.mp4", FixtureBytes("sadmusic.mp3"));
     }},
    {"QuestionPictureThatIsText", [](ScenarioLayout& l) { l.Put("Pictures/L1001.png", "not a picture\n"); }},
    {"NoResourcesFolder", [](ScenarioLayout& l) { l.Remove(QString()); }},  // the whole folder
    {"NoPicturesFolder", [](ScenarioLayout& l) { l.Remove("Pictures"); }},
    {"NoSadMusic", [](ScenarioLayout& l) { l.Remove("sadmusic.mp3"); }},
    {"MissingClip", [](ScenarioLayout& l) { l.Remove("w1.mp4"); }},
    // The machine's own lack of an audio device is what is broken here.
    {"NoAudioDevice", [](ScenarioLayout&) {}},
};

class BadMediaLayout : public ::testing::TestWithParam<BrokenMedia> {
protected:
    void SetUp() override { EnsureApp(); }
};

} // namespace

TEST_P(BadMediaLayout, GamePlaysOnAndComesToRest)
{
    const BrokenMedia& c = GetParam();
    ScenarioLayout layout;
    layout.LinkFixture();
    c.breakIt(layout);
    const auto result = layout.Run(QStringLiteral("BadMediaScenario.") + QLatin1String(c.scenario));
    EXPECT_TRUE(result.Passed()) << "exit " << result.exitCode << "\n" << result.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(, BadMediaLayout, ::testing::ValuesIn(kBrokenMedia),
                         [](const ::testing::TestParamInfo<BrokenMedia>& info) { return std::string(info.param.scenario); });
