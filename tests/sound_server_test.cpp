// The game plays on without sound: a sound server that takes the connection
// and then never answers must not freeze it (screens open, movies play
// silently and end by themselves, the window still closes when asked), and
// without its media module (lib/ beside bin/) every movie ends at once and
// the player hears of the missing module once.

#include "support/layout_run.h"
#include "support/qt_app.h"
#include "support/reported_errors.h"

#include "driver/driver.h"
#include "driver/player.h"
#include "media/catalogue.h"
#include "platform/media_engine/media_engine.h"
#include "platform/media_engine/media_worker.h"
#include "platform/media_engine/movie.h"
#include "platform/media_engine/playback.h"
#include "platform/window.h"
#include "screens/w_start.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// With the fixture's short media: a countdown of 1 s and clips of a third
// of a second. Every step must come within the media's length plus the
// time it takes to find the output stuck (2 s) and go on without it,
// allowed generously for a busy machine.
constexpr int kStepBoundMs = 8000;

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
};

SCENARIO_TABLE(PlaysOnWithoutSound, ::testing::Test, kWithoutSound);

} // namespace
