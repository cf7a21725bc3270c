// The game plays on without sound: a sound server that takes the connection
// and then never answers must not freeze it (screens open, movies play
// silently and end by themselves, the window still closes when asked), and
// without its media module (lib/ beside bin/) every movie ends at once and
// the player hears of the missing module once.
//
// And on a real sound server: a private one the row starts for itself and
// freezes or kills at a chosen moment of a game. Every step of the game
// still comes in its time, the player hears of the sound output once, and
// QUIT still ends the game at once.

#include "support/layout_run.h"
#include "support/level_test.h"
#include "support/private_sound_server.h"
#include "support/qt_app.h"
#include "support/reported_errors.h"

#include "driver/driver.h"
#include "driver/player.h"
#include "driver/wait.h"
#include "media/catalogue.h"
#include "platform/media_engine/media_engine.h"
#include "platform/media_engine/media_worker.h"
#include "platform/media_engine/movie.h"
#include "platform/media_engine/playback.h"
#include "platform/media_engine/sound.h"
#include "platform/movie_player.h"
#include "platform/random.h"
#include "platform/window.h"
#include "screens/level_screen.h"
#include "screens/w_start.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// A Unix socket that listens and never accepts: the kernel completes every
// connection, and whoever connects then waits for an answer for ever.
class SilentSoundServer {
public:
    SilentSoundServer()
    {
        path_ = dir_.filePath(QStringLiteral("native")).toStdString();
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
        listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
                     && ::listen(fd_, 64) == 0;
    }
    ~SilentSoundServer()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool Listening() const { return listening_; }
    QByteArray Address() const { return QByteArray("unix:") + path_.c_str(); }

private:
    // Named apart from the application, whose name may hold a space: a
    // server address ends at the first one.
    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/kez-sound-XXXXXX")};
    std::string path_;
    int fd_ = -1;
    bool listening_ = false;
};

// A right answer on level 1 (the countdown gives way to a clip), then level
// 2 runs out of time by itself.
void GamePlaysOnSilently()
{
    EnsureApp();
    const ReportedErrors errors;
    W_Start();

    Driver::Player player;
    EXPECT_TRUE(player.Play({2, Driver::Ending::TimeOut})) << player.Failure().toStdString();
    EXPECT_EQ(MediaEngine::AudioOutput(), MediaEngine::Audio::Unknown) << "the server answered after all";

    Window* open = Driver::FindStartScreen();
    ASSERT_NE(open, nullptr);
    open->Close();
    EXPECT_TRUE(Driver::WaitFor([] { return Window::OpenCount() == 0; }, 5000));
    EXPECT_TRUE(errors.None());
    MarkQuit();
}

// The countdown ends as soon as it starts: level 1 runs out of time, twice.
// The player is told once why, in words that hold `why`.
void GamePlaysOnWithoutMedia(const QString& why)
{
    EnsureApp();
    const ReportedErrors errors;
    W_Start();

    Driver::Player player;
    EXPECT_TRUE(player.Play({1, Driver::Ending::TimeOut})) << player.Failure().toStdString();
    EXPECT_TRUE(player.Play({1, Driver::Ending::TimeOut})) << "a second game: " << player.Failure().toStdString();
    EXPECT_EQ(MediaEngine::AudioOutput(), MediaEngine::Audio::Unusable);

    const QStringList reports = errors.Messages();
    ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports.front().contains(why)) << reports.front().toStdString();
}

// The fixture media, with the sound server pointed at one that never answers;
// the server lives as long as this process, past the scenario's run.
void WithAStuckSoundServer(ScenarioLayout& layout)
{
    static const SilentSoundServer server;
    if (!server.Listening())
        ADD_FAILURE() << "the silent sound server does not listen";
    layout.LinkFixture();
    layout.SetEnvironment(QStringLiteral("PULSE_SERVER"), QString::fromLatin1(server.Address()));
    // The sound client's cookie and settings stay in the layout, out of the
    // home folder, and it never starts a server of its own.
    const QString settings = layout.Root() + QStringLiteral("/client.conf");
    QFile file(settings);
    if (!file.open(QIODevice::WriteOnly) || file.write("autospawn = no\n") < 0)
        ADD_FAILURE() << "cannot write the sound client's settings";
    layout.SetEnvironment(QStringLiteral("PULSE_CLIENTCONFIG"), settings);
    layout.SetEnvironment(QStringLiteral("PULSE_COOKIE"), layout.Root() + QStringLiteral("/client-cookie"));
}

void WithoutTheMediaModule(ScenarioLayout& layout)
{
    layout.LinkFixture();
    if (!QDir(layout.Root() + QStringLiteral("/lib")).removeRecursively())
        ADD_FAILURE() << "cannot take the media module away";
}

// The media module of another build of the game, with other calls, left in
// the game's lib/ folder.
void WithTheMediaModuleOfAnotherBuild(ScenarioLayout& layout)
{
    WithoutTheMediaModule(layout);
    const QString other = QStringLiteral(KEZ_BUILD_DIR "/tests/other-build/" KEZ_MEDIA_MODULE_FILE);
    if (!QDir().mkpath(layout.Root() + QStringLiteral("/lib"))
        || !QFile::copy(other, layout.Root() + QStringLiteral("/lib/" KEZ_MEDIA_MODULE_FILE)))
        ADD_FAILURE() << "cannot put the other build's media module in place";
}

// Sound outputs that pass the audio check and then fail once sound flows:
// one that takes its first buffer and never lets it go (a sound server that
// stops answering), and one that fails after a few (a sound server that
// goes away).
constexpr char kOutputThatBlocks[] = "identity sleep-time=1000000000 ! fakesink async=false";
constexpr char kOutputThatFails[] = "identity error-after=5 ! fakesink sync=true";
// One that holds its first buffer before it is ready to play: the play
// never starts, whichever call it waits in.
constexpr char kOutputThatNeverStarts[] = "identity sleep-time=1000000000 ! fakesink";

// With the fixture's short media: a countdown of 1 s and clips of a third
// of a second. A step takes the media's length plus the time it takes to
// find the output stuck (about 2 s) and go on without it; the first of a
// process also loads the media plug-ins, which on a loaded machine with a
// sanitized build takes many seconds. A hang never comes at all.
constexpr int kStepBoundMs = Driver::kEventTimeoutMs;

int ThreadsInProcess() { return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).count()) - 2; }

// Plays `count` clips, a few at a time, each to its end.
bool PlayClips(int count)
{
    const Ref<Movie> clip = ::c1();
    for (int played = 0; played < count;) {
        std::vector<std::unique_ptr<Playback>> batch;
        int ended = 0;
        for (int i = 0; i < 10 && played < count; ++i, ++played) {
            batch.push_back(std::make_unique<Playback>(
                Playback::Kind::Movie,
                Playback::Handlers{[&ended] { ++ended; }, [&ended](const QString&) { ++ended; }, {}}));
            batch.back()->Load(clip->Path());
            batch.back()->Play();
        }
        if (!Driver::WaitFor([&] { return ended == static_cast<int>(batch.size()); }, kStepBoundMs))
            return false;
    }
    return true;
}

// The sound output fails once the game is under way. The game goes on
// silently from where it was: the countdown still runs out, a right answer's
// clip still leads on to the next level, the player hears of it once, and
// the threads left waiting on the output stay few, however much is played
// after. Then the player quits.
void GameGoesOnWhenTheSoundOutputFails(const char* output)
{
    EnsureApp();
    const ReportedErrors errors;
    ASSERT_TRUE(MediaEngine::Start());
    MediaEngine::SetAudioOutputForTests("fakesink sync=true");
    ASSERT_TRUE(Driver::WaitFor([] { return MediaEngine::AudioOutput() != MediaEngine::Audio::Unknown; }));
    ASSERT_EQ(MediaEngine::AudioOutput(), MediaEngine::Audio::Usable);
    MediaEngine::SetAudioOutputForTests(output, false);
    W_Start();

    Driver::Player player(kStepBoundMs);
    player.trace = [](const QString& step) { std::printf("step: %s\n", qPrintable(step)); };
    EXPECT_TRUE(player.Play({2, Driver::Ending::TimeOut})) << player.Failure().toStdString();
    EXPECT_TRUE(player.Play({1, Driver::Ending::TimeOut})) << "a second game: " << player.Failure().toStdString();
    EXPECT_EQ(MediaEngine::AudioOutput(), MediaEngine::Audio::Unusable);

    // Each play brings streaming threads of its own for a while; what stays
    // once the plays are over must not grow with their number.
    EXPECT_TRUE(PlayClips(10));
    Driver::Pause(1000);
    const int threadsAfter10 = ThreadsInProcess();
    EXPECT_TRUE(PlayClips(30));
    EXPECT_TRUE(Driver::WaitFor([&] { return ThreadsInProcess() <= threadsAfter10 + 2; }, kStepBoundMs))
        << ThreadsInProcess() << " threads after 40 plays, " << threadsAfter10 << " after 10";
    EXPECT_LE(MediaWorker::AsideThreads(), 4);
    std::printf("threads: %d in all after 10 plays and %d after 40, %d of them beside the media worker\n",
                threadsAfter10, ThreadsInProcess(), MediaWorker::AsideThreads());

    const QStringList reports = errors.Messages();
    ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports.front().startsWith(QStringLiteral("the sound output"))) << reports.front().toStdString();
    MarkQuit();
}

const ScenarioRow kWithoutSound[] = {
    {"GamePlaysOnSilentlyAndClosesOnRequest", WithAStuckSoundServer, GamePlaysOnSilently, 2000},
    {"NoMediaModuleMeansNoMovieOrSoundAndOneReport", WithoutTheMediaModule,
     [] { GamePlaysOnWithoutMedia(QStringLiteral("media module")); }},
    {"MediaModuleOfAnotherBuildIsRefusedAndTheGamePlaysOn", WithTheMediaModuleOfAnotherBuild,
     [] { GamePlaysOnWithoutMedia(QStringLiteral("built for another version of the game")); }},
    {"NoThreadForTheMediaMeansNoMovieOrSoundAndOneReport", FixtureWithout({}),
     [] {
         MediaWorker::FailThreadStartsForTests(true);
         GamePlaysOnWithoutMedia(QStringLiteral("a media thread cannot be started"));
     }},
    {"SoundOutputThatStopsAnsweringCostsOnlyTheSound", FixtureWithout({}),
     [] { GameGoesOnWhenTheSoundOutputFails(kOutputThatBlocks); }, 2000},
    {"SoundOutputThatFailsMidPlayCostsOnlyTheSound", FixtureWithout({}),
     [] { GameGoesOnWhenTheSoundOutputFails(kOutputThatFails); }, 2000},
    {"SoundOutputThatNeverLetsAPlayStartCostsOnlyTheSound", FixtureWithout({}),
     [] { GameGoesOnWhenTheSoundOutputFails(kOutputThatNeverStarts); }, 2000},
};

SCENARIO_TABLE(PlaysOnWithoutSound, ::testing::Test, kWithoutSound);

// ---- on a real sound server -------------------------------------------------------

// A step of a game on a server that stopped answering: the longest fixture
// medium (the countdown, 1 s), plus the game finding a play's output stuck
// (the play held a moment, then a probe of the output with a deadline:
// about 2 s in all), with the first movie of a process allowed for as
// above. The sound server's own client gives up only after 30 s: a step
// that waited for it fails.
constexpr int kServerStepBoundMs = Driver::kEventTimeoutMs;
// From QUIT to the end of the process, whatever is still stuck on the
// server. A quit that waits on the server never ends; one that does not
// takes about 0.3 s on a quiet machine (see the README), and more on one
// loaded by the rest of the test suite.
constexpr int kQuitBoundMs = 2000;

// The scenario's own sound server, started once per process. It outlives
// the body, so a row that leaves it frozen quits with it frozen, as a
// player's game would. The kernel kills it as the process ends, however it
// ends; its folder lies in the layout, which goes with the scenario, unless
// the layout's path cannot name a socket.
PrivateSoundServer& TheServer()
{
    static PrivateSoundServer* const server = [] {
        const QString root = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
        const bool fits =
            root.size() + 32 < static_cast<int>(sizeof(sockaddr_un::sun_path)) && !root.contains(QLatin1Char(' '));
        return new PrivateSoundServer(fits ? root : QDir::tempPath());
    }();
    return *server;
}

// Waits for `done`, within the step bound, and says how long it took.
bool Step(const QString& what, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    const bool came = Driver::WaitFor(done, kServerStepBoundMs);
    std::printf("step: %s %s %lld ms\n", qPrintable(what), came ? "after" : "did not come within",
                static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
    EXPECT_TRUE(came) << what.toStdString() << " did not come within " << kServerStepBoundMs << " ms";
    return came;
}

// The game's sound goes to the private server, and the audio check found it
// usable: the row really plays on it. The start screen is up, with nothing
// reported.
void StartOnTheServer(const ReportedErrors& errors)
{
    EnsureApp();
    PrivateSoundServer& server = TheServer();
    ASSERT_TRUE(server.Running()) << server.Failure().toStdString();
    server.PointThisProcessAtIt();
    ASSERT_TRUE(MediaEngine::Start());
    ASSERT_TRUE(Step(QStringLiteral("the audio check"),
                     [] { return MediaEngine::AudioOutput() != MediaEngine::Audio::Unknown; }));
    ASSERT_EQ(MediaEngine::AudioOutput(), MediaEngine::Audio::Usable)
        << "the game found the private sound server unusable; its log:\n"
        << server.Log().toStdString();
    W_Start();
    ASSERT_TRUE(errors.None());
}

// START on the start screen: level 1 opens on its first question, and its
// countdown shows.
QPointer<LevelScreen> StartLevelOne()
{
    kez::W_Start* start = Driver::FindStartScreen();
    EXPECT_NE(start, nullptr) << "no start screen";
    if (!start)
        return nullptr;
    Random::ScriptNextDraws({0});
    Driver::Click(start->Start_Button());
    QPointer<LevelScreen> one;
    if (!Step(QStringLiteral("level 1 opening"), [&] { return (one = Driver::FindLevel(1)) && one->Visible(); }))
        return nullptr;
    if (!Step(QStringLiteral("level 1's countdown showing"),
              [&] { return one && one->MoviePlayer1() && one->MoviePlayer1()->FramesShown() > 0; }))
        return nullptr;
    return one;
}

// The game on the private server with level 1 open and its countdown
// showing; nothing when that could not be had (the failure says why).
QPointer<LevelScreen> LevelOneOnTheServer(const ReportedErrors& errors)
{
    StartOnTheServer(errors);
    if (::testing::Test::HasFatalFailure())
        return nullptr;
    return StartLevelOne();
}

// The right or a wrong answer area, the first clip of each kind drawn.
void Answer(LevelScreen* screen, bool right)
{
    const int level = screen->Record().level;
    const int key = static_cast<int>(*screen->Record().answerGlobal);
    Random::ScriptNextDraws(Driver::AnswerDraws(level, right, 0, 0, 0));
    Driver::Click(screen->AnswerArea(right ? key : key % screen->AnswerAreaCount() + 1));
}

// The level is lost, with the picture of how: PLAY AGAIN and QUIT show.
::testing::AssertionResult Lost(const QPointer<LevelScreen>& screen, PictureAccessor picture, const QString& how)
{
    const QString what =
        QStringLiteral("the loss buttons on level %1 after %2").arg(screen ? screen->Record().level : 0).arg(how);
    if (!Step(what, [&] { return screen && Driver::ShowsLossButtons(*screen); }))
        return ::testing::AssertionFailure() << "no " << what.toStdString();
    if (screen->ImageWell1()->Image() != picture())
        return ::testing::AssertionFailure() << "another picture than the loss's with " << what.toStdString();
    return ::testing::AssertionSuccess();
}

// The player has heard of the sound output, once; then QUIT, which ends the
// game (the process's end is timed by the layout's run).
void ToldOnceThenQuit(const ReportedErrors& errors, const QPointer<LevelScreen>& screen)
{
    Step(QStringLiteral("the report of the sound output"), [&] { return !errors.Messages().isEmpty(); });
    // A second report would come as another play found the output failing:
    // one is given a moment to show.
    Driver::Pause(300);
    const QStringList reports = errors.Messages();
    ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports.front().startsWith(QStringLiteral("the sound output"))) << reports.front().toStdString();
    ASSERT_TRUE(screen);
    MarkQuit();
    EXPECT_EQ(QuitRequestedBy([&] { Driver::Click(screen->QuitButton()); }), 0);
}

// After the answer on level 1: a right one leads on to level 2, whose
// countdown shows and runs out; a wrong one to PLAY AGAIN and QUIT. The
// player has heard of the sound output once, and quits.
void AnswersClipLeadsOn(const ReportedErrors& errors, const QPointer<LevelScreen>& one, bool right)
{
    if (!right) {
        EXPECT_TRUE(Lost(one, &PolicemanGuy, QStringLiteral("a wrong answer")));
        ToldOnceThenQuit(errors, one);
        return;
    }
    QPointer<LevelScreen> two;
    ASSERT_TRUE(Step(QStringLiteral("level 2 opening after the right answer"),
                     [&] { return (two = Driver::FindLevel(2)) && two->Visible() && !Driver::FindLevel(1); }));
    ASSERT_TRUE(Step(QStringLiteral("level 2's countdown showing"),
                     [&] { return two && two->MoviePlayer1() && two->MoviePlayer1()->FramesShown() > 0; }));
    EXPECT_TRUE(Lost(two, &outoftime, QStringLiteral("its countdown ran out")));
    ToldOnceThenQuit(errors, two);
}

enum class Outage { Freeze, Kill };

void Suffer(Outage outage)
{
    if (outage == Outage::Freeze)
        TheServer().Freeze();
    else
        TheServer().Kill();
}

// The server goes mid-countdown on level 1 and the player answers at once,
// so the answer's clip is the first play after it.
void ServerGoesMidCountdown(Outage outage, bool right)
{
    const ReportedErrors errors;
    const QPointer<LevelScreen> one = LevelOneOnTheServer(errors);
    ASSERT_TRUE(one);
    Driver::Pause(300); // of the countdown's second
    ASSERT_TRUE(errors.None()) << "the sound output failed while the server still answered";
    Suffer(outage);
    Answer(one, right);
    AnswersClipLeadsOn(errors, one, right);
}

// The server goes while nothing plays: a game lost, its sad tune played
// to the end. PLAY AGAIN and START: level 1's countdown, the first play
// after it, shows and runs out.
void ServerGoesBetweenGames(Outage outage)
{
    const ReportedErrors errors;
    QPointer<LevelScreen> one = LevelOneOnTheServer(errors);
    ASSERT_TRUE(one);
    Answer(one, false);
    ASSERT_TRUE(Lost(one, &PolicemanGuy, QStringLiteral("a wrong answer")));
    ASSERT_TRUE(Step(QStringLiteral("the sad tune's end"), [] { return Sound::LivePlays() == 0; }));
    ASSERT_TRUE(errors.None()) << "the sound output failed while the server still answered";

    Suffer(outage);
    Driver::Click(one->PlayAgainButton());
    ASSERT_TRUE(Step(QStringLiteral("the start screen after PLAY AGAIN"), [&] {
        return Driver::FindStartScreen() && Driver::FindStartScreen()->Visible() && one.isNull();
    }));
    one = StartLevelOne();
    ASSERT_TRUE(one);
    EXPECT_TRUE(Lost(one, &outoftime, QStringLiteral("its countdown ran out")));
    ToldOnceThenQuit(errors, one);
}

// The fixture's clips hold five pictures, a third of a second: the fourth
// shows in the clip's last moments.
constexpr int kClipsLastMoments = 4;

// The server freezes in the last moments of an answer's clip: the clip
// still ends.
void ServerFreezesAsAClipEnds(bool right)
{
    const ReportedErrors errors;
    const QPointer<LevelScreen> one = LevelOneOnTheServer(errors);
    ASSERT_TRUE(one);
    const Ref<Movie> countdown = one->MoviePlayer1()->Movie();
    Answer(one, right);
    ASSERT_TRUE(Step(QStringLiteral("the clip's last moments"), [&] {
        return !one
               || (one->MoviePlayer1()->Movie() != countdown
                   && one->MoviePlayer1()->FramesShown() >= kClipsLastMoments);
    }));
    ASSERT_TRUE(one) << "the clip ended before its last moments were seen";
    TheServer().Freeze();
    AnswersClipLeadsOn(errors, one, right);
}

// The server freezes on the start screen, before any play: a whole game,
// won, then a second one lost on a wrong answer on level 1.
void ServerFreezesBeforeStart()
{
    const ReportedErrors errors;
    StartOnTheServer(errors);
    if (::testing::Test::HasFatalFailure())
        return;
    TheServer().Freeze();

    Driver::Player player(kServerStepBoundMs);
    player.trace = [](const QString& step) { std::printf("step: %s\n", qPrintable(step)); };
    ASSERT_TRUE(player.Play({10, Driver::Ending::Win})) << player.Failure().toStdString();
    const QPointer<LevelScreen> one = StartLevelOne();
    ASSERT_TRUE(one);
    Answer(one, false);
    EXPECT_TRUE(Lost(one, &PolicemanGuy, QStringLiteral("a wrong answer")));
    ToldOnceThenQuit(errors, one);
}

const ScenarioRow kOnARealServer[] = {
    {"ServerFrozenMidCountdownThenARightAnswerLeadsOn", FixtureWithout({}),
     [] { ServerGoesMidCountdown(Outage::Freeze, true); }, kQuitBoundMs},
    {"ServerFrozenMidCountdownThenAWrongAnswerOffersPlayAgain", FixtureWithout({}),
     [] { ServerGoesMidCountdown(Outage::Freeze, false); }, kQuitBoundMs},
    {"ServerKilledMidCountdownThenARightAnswerLeadsOn", FixtureWithout({}),
     [] { ServerGoesMidCountdown(Outage::Kill, true); }, kQuitBoundMs},
    {"ServerKilledMidCountdownThenAWrongAnswerOffersPlayAgain", FixtureWithout({}),
     [] { ServerGoesMidCountdown(Outage::Kill, false); }, kQuitBoundMs},
    {"ServerFrozenBetweenGamesLetsLevelOneRunOut", FixtureWithout({}), [] { ServerGoesBetweenGames(Outage::Freeze); },
     kQuitBoundMs},
    {"ServerKilledBetweenGamesLetsLevelOneRunOut", FixtureWithout({}), [] { ServerGoesBetweenGames(Outage::Kill); },
     kQuitBoundMs},
    {"ServerFrozenAsARightAnswersClipEndsLeadsOn", FixtureWithout({}), [] { ServerFreezesAsAClipEnds(true); },
     kQuitBoundMs},
    {"ServerFrozenAsAWrongAnswersClipEndsOffersPlayAgain", FixtureWithout({}), [] { ServerFreezesAsAClipEnds(false); },
     kQuitBoundMs},
    {"ServerFrozenBeforeStartCostsTheGamesOnlyTheirSound", FixtureWithout({}), ServerFreezesBeforeStart, kQuitBoundMs},
};

SCENARIO_TABLE(PlaysOnARealSoundServer, ::testing::Test, kOnARealServer);

} // namespace
