// Broken media: with one thing in the media folder missing or damaged, the
// player is never stranded (a loss always offers PLAY AGAIN and QUIT, a
// right answer always moves on, one screen is up at a time) and is told
// once which file was at fault and where it was looked for: a line for each
// file, and one box for the files found in one go. Each row of the
// table shapes a layout of the fixture media and plays in a process of its
// own, through the real screens.

#include "driver/driver.h"
#include "support/fixture_paths.h"
#include "support/layout_run.h"
#include "support/qt_app.h"
#include "support/reported_errors.h"

#include "media/catalogue.h"
#include "platform/media_engine/media_engine.h"
#include "platform/media_engine/sound.h"
#include "platform/media_fault_box.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "screens/level_screen.h"
#include "screens/level_screens.h"
#include "screens/w_start.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using Driver::AnswerDraws;
using Driver::Click;
using Driver::FindLevel;
using Driver::FindStartScreen;
using Driver::ShowsLossButtons;
using Driver::WaitFor;

namespace {

// Long enough for any fixture movie to end or fail, including one the media
// back end never reports and the player gives up on after a few seconds, and
// for the first movie of the row's process, which loads the media plug-ins.
constexpr int kRestMs = Driver::kEventTimeoutMs;

// ---- what a row does to the media folder ----------------------------------------
//
// Paths are below Resources/; the empty path is Resources/ itself.

using Breakage = std::function<void(ScenarioLayout&)>;

QString PathIn(const ScenarioLayout& layout, const QString& relativePath)
{
    return relativePath.isEmpty() ? layout.ResourcesPath() : layout.ResourcesPath() + QLatin1Char('/') + relativePath;
}

Breakage Missing(const QString& file)
{
    return [file](ScenarioLayout& l) { l.Remove(file); };
}

Breakage AllMissing(const std::vector<QString>& files)
{
    return [files](ScenarioLayout& l) {
        for (const QString& file : files)
            l.Remove(file);
    };
}

Breakage ZeroBytes(const QString& file)
{
    return [file](ScenarioLayout& l) { l.Put(file, {}); };
}

Breakage Junk(const QString& file)
{
    return [file](ScenarioLayout& l) { l.Put(file, "this is not what its name says\n"); };
}

Breakage BytesOf(const QString& file, const QString& other)
{
    return [file, other](ScenarioLayout& l) { l.Put(file, FixturePaths::FixtureBytes(other)); };
}

// Cut off after its header: the file looks right until it is decoded.
Breakage Truncated(const QString& file)
{
    return [file](ScenarioLayout& l) {
        const QByteArray whole = FixturePaths::FixtureBytes(file);
        l.Put(file, whole.left(std::min<qsizetype>(2048, whole.size() / 2)));
    };
}

// Takes away every permission of an entry of the layout's own (never a link
// into the shared fixture). The scenario's process cannot read past them,
// also when the tests run as the superuser.
Breakage Unreadable(const QString& entry)
{
    return [entry](ScenarioLayout& l) {
        if (!entry.isEmpty())
            l.Put(entry, FixturePaths::FixtureBytes(entry));
        QFile::setPermissions(PathIn(l, entry), {});
    };
}

Breakage AFolderNamed(const QString& entry)
{
    return [entry](ScenarioLayout& l) {
        l.Remove(entry);
        QDir().mkpath(PathIn(l, entry));
    };
}

Breakage AFileNamed(const QString& entry)
{
    return [entry](ScenarioLayout& l) {
        l.Remove(entry);
        QFile file(PathIn(l, entry));
        if (!file.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "cannot write " << file.fileName().toStdString();
    };
}

// A symbolic link in the entry's place; a target of the link's own name
// makes a loop.
Breakage LinkTo(const QString& entry, const QString& target)
{
    return [entry, target](ScenarioLayout& l) {
        l.Remove(entry);
        if (!QFile::link(target, PathIn(l, entry)))
            ADD_FAILURE() << "cannot link " << entry.toStdString();
    };
}

// ---- the table -------------------------------------------------------------------

// Where the player comes to rest, and so what the row plays: START and wait
// (the time-out), a wrong or a right answer on level 1, or right answers
// through all ten levels.
enum class EndsOn { LostOutOfTime, LostWrongAnswer, LevelTwo, StartScreenAfterWin };

struct BrokenMedia {
    const char* name;
    Breakage breakIt;
    EndsOn endsOn;
    // The entries the player is told about, once each, below Resources/.
    std::vector<QString> reported;
    // What each level screen shows besides, checked as it opens.
    std::function<void(const LevelScreen&)> onLevel = {};
    // The boxes the player is shown about them, each for the files the game
    // came upon in one go.
    int boxes = 1;
};

void PrintTo(const BrokenMedia& row, std::ostream* os) { *os << row.name; }

void NoQuestionPicture(const LevelScreen& level)
{
    if (level.Record().level == 1) {
        EXPECT_EQ(level.ImageWell1()->Image(), nullptr);
    }
}

void NoPictureAnywhere(const LevelScreen& level)
{
    SCOPED_TRACE(level.Record().level);
    EXPECT_EQ(level.ImageWell1()->Image(), nullptr);
    EXPECT_EQ(level.Canvas5()->Backdrop(), nullptr);
    EXPECT_EQ(level.Canvas6()->Backdrop(), nullptr);
}

const QString kCountdown = QStringLiteral("TwentySecondTimer.mp4");
const QString kTune = QStringLiteral("sadmusic.mp3");
const QString kFinish = QStringLiteral("finish.mp4");
const QString kQuestion = QStringLiteral("Pictures/L1001.png"); // level 1's first question, drawn by every row
const QString kResources;

std::vector<QString> LevelOneQuestions()
{
    std::vector<QString> pictures;
    for (int question = 1; question <= 50; ++question)
        pictures.push_back(QStringLiteral("Pictures/L1%1.png").arg(question, 3, 10, QLatin1Char('0')));
    return pictures;
}

using E = EndsOn;

const BrokenMedia kBrokenMedia[] = {
    // The countdown: a level that cannot count down is out of time at once.
    {"CountdownMissing", Missing(kCountdown), E::LostOutOfTime, {kCountdown}},
    {"CountdownZeroBytes", ZeroBytes(kCountdown), E::LostOutOfTime, {kCountdown}},
    {"CountdownJunk", Junk(kCountdown), E::LostOutOfTime, {kCountdown}},
    {"CountdownTruncated", Truncated(kCountdown), E::LostOutOfTime, {kCountdown}},
    {"CountdownIsAFolder", AFolderNamed(kCountdown), E::LostOutOfTime, {kCountdown}},
    {"CountdownUnreadable", Unreadable(kCountdown), E::LostOutOfTime, {kCountdown}},
    // The answer clips: one that cannot play ends at once and the answer is
    // judged all the same. The rows draw c1 and w1.
    {"CorrectClipMissing", Missing("c1.mp4"), E::LevelTwo, {"c1.mp4"}},
    {"CorrectClipZeroBytes", ZeroBytes("c1.mp4"), E::LevelTwo, {"c1.mp4"}},
    {"CorrectClipJunk", Junk("c1.mp4"), E::LevelTwo, {"c1.mp4"}},
    {"CorrectClipTruncated", Truncated("c1.mp4"), E::LevelTwo, {"c1.mp4"}},
    {"WrongClipMissing", Missing("w1.mp4"), E::LostWrongAnswer, {"w1.mp4"}},
    {"WrongClipIsASound", BytesOf("w1.mp4", kTune), E::LostWrongAnswer, {"w1.mp4"}},
    {"WrongClipTruncated", Truncated("w1.mp4"), E::LostWrongAnswer, {"w1.mp4"}},
    {"WrongClipUnreadable", Unreadable("w1.mp4"), E::LostWrongAnswer, {"w1.mp4"}},
    // A clip that is not drawn still fails on the first click, which loads
    // them all; the click is judged as usual.
    {"UndrawnClipMissing", Missing("w37.mp4"), E::LevelTwo, {"w37.mp4"}},
    // The finish: the win stands.
    {"FinishMissing", Missing(kFinish), E::StartScreenAfterWin, {kFinish}},
    {"FinishJunk", Junk(kFinish), E::StartScreenAfterWin, {kFinish}},
    {"FinishTruncated", Truncated(kFinish), E::StartScreenAfterWin, {kFinish}},
    {"FinishUnreadable", Unreadable(kFinish), E::StartScreenAfterWin, {kFinish}},
    // The sad tune: the loss goes on silent, with its way out.
    {"SadMusicMissing", Missing(kTune), E::LostWrongAnswer, {kTune}},
    {"SadMusicZeroBytes", ZeroBytes(kTune), E::LostWrongAnswer, {kTune}},
    {"SadMusicJunk", Junk(kTune), E::LostWrongAnswer, {kTune}},
    {"SadMusicBrokenLink", LinkTo(kTune, "gone.mp3"), E::LostWrongAnswer, {kTune}},
    {"SadMusicLinkLoop", LinkTo(kTune, kTune), E::LostWrongAnswer, {kTune}},
    {"SadMusicUnreadable", Unreadable(kTune), E::LostWrongAnswer, {kTune}},
    // A question picture: the level plays on without it.
    {"QuestionPictureMissing", Missing(kQuestion), E::LevelTwo, {kQuestion}, NoQuestionPicture},
    {"QuestionPictureZeroBytes", ZeroBytes(kQuestion), E::LevelTwo, {kQuestion}, NoQuestionPicture},
    {"QuestionPictureJunk", Junk(kQuestion), E::LevelTwo, {kQuestion}, NoQuestionPicture},
    {"QuestionPictureTruncated", Truncated(kQuestion), E::LevelTwo, {kQuestion}},
    {"QuestionPictureUnreadable", Unreadable(kQuestion), E::LevelTwo, {kQuestion}, NoQuestionPicture},
    // All of them: level 1 fetches its fifty as it opens, and one box names
    // them all.
    {"LevelOneQuestionPicturesMissing", AllMissing(LevelOneQuestions()), E::LevelTwo, LevelOneQuestions(),
     NoQuestionPicture},
    {"PicturesFolderMissing", Missing("Pictures"), E::StartScreenAfterWin, {"Pictures"}, NoPictureAnywhere},
    // The whole folder: the folder is reported, not each file in it.
    {"ResourcesMissing", Missing(kResources), E::LostOutOfTime, {kResources}},
    {"ResourcesIsAFile", AFileNamed(kResources), E::LostOutOfTime, {kResources}},
    {"ResourcesBrokenLink", LinkTo(kResources, "gone"), E::LostOutOfTime, {kResources}},
    {"ResourcesLinkLoop", LinkTo(kResources, "Resources"), E::LostOutOfTime, {kResources}},
    // The level's opening finds the pictures and the countdown gone, the
    // loss after it the sad tune: two boxes.
    {"ResourcesEmpty", AFolderNamed(kResources), E::LostOutOfTime, {"Pictures", kCountdown, kTune}, {}, 2},
    {"ResourcesUnreadable", Unreadable(kResources), E::LostOutOfTime, {kResources}},
};

// ---- a row played -------------------------------------------------------------------

class BrokenMediaScenario : public ::testing::TestWithParam<BrokenMedia> {
protected:
    void SetUp() override { EnsureApp(); }

    // This process's own media folder, or an entry below it.
    static QString OwnPath(const QString& relativePath)
    {
        const QString resources = QDir::cleanPath(ScenarioResourcesPath());
        return relativePath.isEmpty() ? resources : resources + QLatin1Char('/') + relativePath;
    }

    // Presses START THE GAME; level 1 opens on its first question.
    LevelScreen* StartGame()
    {
        kez::W_Start* start = FindStartScreen();
        if (!start)
            start = W_Start();
        Random::ScriptNextDraws({0});
        Click(start->Start_Button());
        return AwaitLevel(1);
    }

    LevelScreen* AwaitLevel(int level)
    {
        LevelScreen* screen = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (screen = FindLevel(level)) && screen->Visible(); }, kRestMs))
            << "level " << level << " did not open";
        if (screen && GetParam().onLevel)
            GetParam().onLevel(*screen);
        return screen;
    }

    // Clicks the right or a wrong answer area, with the first clip of each
    // kind drawn and the next level's first question.
    static void Answer(LevelScreen* screen, bool right)
    {
        const int level = screen->Record().level;
        const int key = static_cast<int>(*screen->Record().answerGlobal);
        const int area = right ? key : key % screen->AnswerAreaCount() + 1;
        Random::ScriptNextDraws(AnswerDraws(level, right, 0, 0, 0));
        Click(screen->AnswerArea(area));
    }

    // The screen comes to rest as atRest says within kRestMs and stays so:
    // no late Stop, report or window after it, and one window up.
    void ExpectRest(const std::function<bool()>& atRest, const char* what)
    {
        ASSERT_TRUE(WaitFor(atRest, kRestMs)) << what << " did not come";
        const qsizetype reportsThen = reports.size();
        Driver::Pause(500);
        EXPECT_TRUE(atRest()) << what << " did not last";
        EXPECT_EQ(reports.size(), reportsThen) << reports.join('\n').toStdString();
        EXPECT_EQ(Window::OpenCount(), 1) << "at " << what;
    }

    static bool AnswerAreasHidden(const LevelScreen* screen)
    {
        for (int k = 1; k <= screen->AnswerAreaCount(); ++k)
            if (screen->AnswerArea(k)->Visible())
                return false;
        return true;
    }

    // Lost with the picture of how, PLAY AGAIN and QUIT offered; PLAY AGAIN
    // leads back to the start screen.
    void ExpectLossThenPlayAgain(LevelScreen* screen, PictureAccessor picture, const char* what)
    {
        const QPointer<LevelScreen> guard = screen;
        ExpectRest([guard] { return guard && ShowsLossButtons(*guard) && AnswerAreasHidden(guard); }, what);
        ASSERT_TRUE(guard);
        EXPECT_EQ(guard->ImageWell1()->Image(), picture()) << what;
        Click(guard->PlayAgainButton());
        ExpectRest([guard] { return FindStartScreen() && guard.isNull(); }, "the start screen");
    }

    void ExpectNextLevel(int level)
    {
        ExpectRest([level] { return FindLevel(level + 1) && FindLevel(level + 1)->Visible() && !FindLevel(level); },
                   "the next level");
    }

    // One game, played as the row says to its end.
    void PlayTheRow()
    {
        LevelScreen* one = StartGame();
        ASSERT_NE(one, nullptr);
        switch (GetParam().endsOn) {
        case EndsOn::LostOutOfTime:
            ExpectLossThenPlayAgain(one, &outoftime, "a time-out");
            break;
        case EndsOn::LostWrongAnswer:
            Answer(one, false);
            ExpectLossThenPlayAgain(one, &PolicemanGuy, "a loss by the wrong clip");
            break;
        case EndsOn::LevelTwo:
            Answer(one, true);
            ExpectNextLevel(1);
            break;
        case EndsOn::StartScreenAfterWin:
            WinFrom(one);
            break;
        }
    }

    void WinFrom(LevelScreen* screen)
    {
        for (int level = 1; level < 10; ++level) {
            Answer(screen, true);
            ExpectNextLevel(level);
            screen = AwaitLevel(level + 1);
            ASSERT_NE(screen, nullptr);
        }
        const QPointer<LevelScreen> last = screen;
        Answer(screen, true);
        ExpectRest([last] { return FindStartScreen() && last.isNull(); }, "the start screen after a win");
    }

    // Each entry of the row reported once, by a report naming its full path
    // (the file and the folder it was looked for in), and nothing else; and
    // named in one of the row's boxes only.
    void ExpectReports()
    {
        const std::vector<QString>& entries = GetParam().reported;
        EXPECT_EQ(reports.size(), static_cast<qsizetype>(entries.size())) << reports.join('\n').toStdString();
        const QList<MediaFaultBox::Contents>& boxes = reported_.Boxes();
        EXPECT_EQ(boxes.size(), GetParam().boxes);
        for (const QString& entry : entries) {
            const QString path = OwnPath(entry);
            const auto names = [&](const QString& line) { return line.endsWith(QLatin1String(": ") + path); };
            EXPECT_EQ(std::count_if(reports.begin(), reports.end(), names), 1)
                << "reports of " << path.toStdString() << ":\n"
                << reports.join('\n').toStdString();
            const auto boxNames = [&](const MediaFaultBox::Contents& box) {
                const QStringList lines = (box.text + QLatin1Char('\n') + box.details).split(QLatin1Char('\n'));
                return std::any_of(lines.begin(), lines.end(), names);
            };
            EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), boxNames), 1) << "boxes naming " << path.toStdString();
        }
    }

    ReportedErrors reported_;
    const QStringList& reports = reported_.Messages();
};

} // namespace

TEST_P(BrokenMediaScenario, EndsAsTheRowSays)
{
    SCENARIO_ONLY();
    PlayTheRow();
    ExpectReports();
    if (GetParam().endsOn == EndsOn::LevelTwo)
        return;
    // Back on the start screen: the next game goes the same way, and the
    // player is not told again.
    SCOPED_TRACE("second game");
    PlayTheRow();
    ExpectReports();
}

INSTANTIATE_TEST_SUITE_P(Rows, BrokenMediaScenario, ::testing::ValuesIn(kBrokenMedia), RowName<BrokenMedia>);

// ---- the rows, each in its own layout ---------------------------------------------

namespace {

class BrokenMediaLayout : public ::testing::TestWithParam<BrokenMedia> {
protected:
    void SetUp() override { EnsureApp(); }
};

} // namespace

TEST_P(BrokenMediaLayout, PlayerIsNeverStrandedAndIsTold)
{
    const BrokenMedia& row = GetParam();
    ScenarioLayout layout;
    layout.LinkFixture();
    row.breakIt(layout);
    const auto result = layout.RunRow(QStringLiteral("BrokenMediaScenario.EndsAsTheRowSays"), QLatin1String(row.name));
    EXPECT_TRUE(ScenarioPassed(result));
}

INSTANTIATE_TEST_SUITE_P(Rows, BrokenMediaLayout, ::testing::ValuesIn(kBrokenMedia), RowName<BrokenMedia>);

// ---- the game going on past other faults -------------------------------------------

namespace {

// Not broken media but a machine without a sound device: the sad tune is
// skipped without a word, nothing of its play is left behind, and the next
// game goes on.
void SadTuneIsSkippedWithoutAnAudioDevice()
{
    EnsureApp();
    const ReportedErrors reported;
    MediaEngine::Start();
    WaitFor([] { return MediaEngine::AudioOutput() != MediaEngine::Audio::Unknown; }, kRestMs);
    if (MediaEngine::AudioOutput() == MediaEngine::Audio::Usable)
        GTEST_SKIP() << "an audio device is in reach";

    Random::ScriptNextDraws({0});
    Click(W_Start()->Start_Button());
    ASSERT_TRUE(WaitFor([] { return FindLevel(1) != nullptr; }, kRestMs));
    LevelScreen* one = FindLevel(1);
    const int key = static_cast<int>(*one->Record().answerGlobal);
    Random::ScriptNextDraws(AnswerDraws(1, false, 0, 0, 0));
    Click(one->AnswerArea(key % one->AnswerAreaCount() + 1));
    ASSERT_TRUE(WaitFor([&] { return ShowsLossButtons(*one); }, kRestMs));
    ASSERT_NE(sadmusic(), nullptr);
    EXPECT_EQ(sadmusic()->PlayCount(), 1);
    EXPECT_TRUE(WaitFor([] { return Sound::LivePlays() == 0; }, kRestMs)) << "the sad tune's play never finished";

    Click(one->PlayAgainButton());
    ASSERT_TRUE(WaitFor([] { return FindStartScreen() && !FindLevel(1); }, kRestMs));
    Random::ScriptNextDraws({0});
    Click(FindStartScreen()->Start_Button());
    ASSERT_TRUE(WaitFor([] { return FindLevel(1) != nullptr; }, kRestMs));
    LevelScreen* again = FindLevel(1);
    Random::ScriptNextDraws(AnswerDraws(1, true, 0, 0, 0));
    Click(again->AnswerArea(static_cast<int>(*again->Record().answerGlobal)));
    EXPECT_TRUE(WaitFor([] { return FindLevel(2) && !FindLevel(1); }, kRestMs));
    EXPECT_TRUE(reported.None());
}

// Level 1 is up before its opening fails (here: the report of its missing
// countdown is made to raise); the start screen still gives way to it, so
// one screen is up and the error is reported.
void StartScreenGivesWayToALevelOneFailingToOpen()
{
    EnsureApp();
    Runtime::InstallErrorCatcher();
    QStringList reports;
    Runtime::SetErrorReporter([&](const QString& message) {
        reports.append(message);
        if (reports.size() == 1)
            throw std::runtime_error("injected while level 1 opens");
    });
    Random::ScriptNextDraws({0});
    Click(W_Start()->Start_Button());
    EXPECT_TRUE(WaitFor([] { return FindLevel(1) && !FindStartScreen(); }, kRestMs));
    EXPECT_EQ(Window::OpenCount(), 1);
    ASSERT_EQ(reports.size(), 2) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports[0].endsWith(QStringLiteral("/TwentySecondTimer.mp4"))) << reports[0].toStdString();
    EXPECT_TRUE(reports[1].contains(QStringLiteral("injected while level 1 opens"))) << reports[1].toStdString();
    Runtime::SetErrorReporter({});
}

const ScenarioRow kGameGoesOn[] = {
    {"SadTuneIsSkippedWithoutAnAudioDevice", &ScenarioLayout::LinkFixture, SadTuneIsSkippedWithoutAnAudioDevice},
    {"StartScreenGivesWayToALevelOneFailingToOpen", FixtureWithout({kCountdown}),
     StartScreenGivesWayToALevelOneFailingToOpen},
};

SCENARIO_TABLE(GameGoesOn, ::testing::Test, kGameGoesOn);

} // namespace
