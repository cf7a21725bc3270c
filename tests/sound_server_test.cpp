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
#include "platform/media_engine.h"
#include "platform/window.h"
#include "screens/w_start.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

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
}

// The countdown ends as soon as it starts: level 1 runs out of time, twice.
void GamePlaysOnWithoutMedia()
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
    EXPECT_TRUE(reports.front().contains(QStringLiteral("media module"))) << reports.front().toStdString();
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

const ScenarioRow kWithoutSound[] = {
    {"GamePlaysOnSilentlyAndClosesOnRequest", WithAStuckSoundServer, GamePlaysOnSilently},
    {"NoMediaModuleMeansNoMovieOrSoundAndOneReport", WithoutTheMediaModule, GamePlaysOnWithoutMedia},
};

SCENARIO_TABLE(PlaysOnWithoutSound, ::testing::Test, kWithoutSound);

} // namespace
