#include "private_sound_server.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// A cold start under the sanitizers, on a busy machine, takes a second or
// two; a server that has not answered by then will not.
constexpr int kStartBoundMs = 20000;
// A server asked to end goes in a few tens of milliseconds.
constexpr int kEndBoundMs = 3000;

// The server says so once every module is loaded and its main loop is about
// to run; its log is kept in English for this.
constexpr char kStartedLine[] = "Daemon startup complete.";

using Clock = std::chrono::steady_clock;

void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

bool Answers(const QByteArray& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.constData(), sizeof(address.sun_path) - 1);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

QString DescribeStatus(int status)
{
    if (WIFEXITED(status))
        return QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1").arg(WTERMSIG(status));
    return QStringLiteral("status %1").arg(status);
}

// Only what is safe between fork and exec in a process with threads.
[[noreturn]] void ChildFails(const char* why)
{
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, why, std::strlen(why));
    ::_exit(127);
}

} // namespace

PrivateSoundServer::PrivateSoundServer() : PrivateSoundServer(QDir::tempPath()) {}

PrivateSoundServer::PrivateSoundServer(const QString& parentFolder)
    : dir_(parentFolder + QStringLiteral("/kez-pulse-XXXXXX"))
{
    Start();
    if (!ready_)
        ADD_FAILURE() << "the private sound server did not start: " << failure_.toStdString() << "\n--- its log ---\n"
                      << Log().toStdString();
}

PrivateSoundServer::~PrivateSoundServer()
{
    if (pid_ <= 0)
        return;
    // A frozen server would never see the request to end.
    Signal(SIGCONT);
    Signal(SIGTERM);
    if (!Reap(kEndBoundMs)) {
        Signal(SIGKILL);
        Reap(kEndBoundMs);
    }
}

QByteArray PrivateSoundServer::Address() const { return "unix:" + socketPath_; }

void PrivateSoundServer::PointThisProcessAtIt() const
{
    const QByteArray folder = QFile::encodeName(dir_.path());
    QFile settings(dir_.filePath(QStringLiteral("client.conf")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("autospawn = no\n") < 0)
        ADD_FAILURE() << "cannot write the sound clients' settings in " << dir_.path().toStdString();
    settings.close();
    qputenv("PULSE_SERVER", Address());
    qputenv("PULSE_COOKIE", folder + "/client-cookie");
    qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(settings.fileName()));
}

void PrivateSoundServer::Freeze()
{
    Signal(SIGSTOP);
    if (!AwaitSignalTaken(WUNTRACED, [](int status) { return WIFSTOPPED(status); }))
        ADD_FAILURE() << "the private sound server did not stop";
}

void PrivateSoundServer::Thaw()
{
    Signal(SIGCONT);
    if (!AwaitSignalTaken(WCONTINUED, [](int status) { return WIFCONTINUED(status); }))
        ADD_FAILURE() << "the private sound server did not go on";
}

bool PrivateSoundServer::AwaitSignalTaken(int waitFlags, bool (*taken)(int status))
{
    // Returns once the server has really stopped or gone on: the moment is
    // the test's, not the scheduler's.
    const auto until = Clock::now() + std::chrono::milliseconds(kEndBoundMs);
    int status = 0;
    while (pid_ > 0 && Clock::now() < until) {
        const pid_t seen = ::waitpid(pid_, &status, WNOHANG | waitFlags);
        if (seen == pid_ && taken(status))
            return true;
        if (seen == pid_ && (WIFEXITED(status) || WIFSIGNALED(status))) {
            ADD_FAILURE() << "the private sound server ended instead: " << DescribeStatus(status).toStdString();
            pid_ = -1;
            return true;
        }
        Nap();
    }
    return false;
}

void PrivateSoundServer::Kill()
{
    Signal(SIGKILL);
    if (pid_ > 0 && !Reap(kEndBoundMs))
        ADD_FAILURE() << "the private sound server did not end on SIGKILL";
}

QString PrivateSoundServer::Log() const
{
    QFile log(dir_.filePath(QStringLiteral("server.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QStringLiteral("(no log)");
}

bool PrivateSoundServer::Fail(const QString& why)
{
    failure_ = why;
    return false;
}

void PrivateSoundServer::Signal(int number)
{
    if (pid_ > 0)
        ::kill(pid_, number);
}

bool PrivateSoundServer::Reap(int timeoutMs)
{
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t seen = ::waitpid(pid_, &status, WNOHANG);
        if (seen == pid_ && (WIFEXITED(status) || WIFSIGNALED(status))) {
            pid_ = -1;
            return true;
        }
        if (seen < 0 && errno == ECHILD) { // reaped elsewhere
            pid_ = -1;
            return true;
        }
        if (Clock::now() >= until)
            return false;
        Nap();
    }
}

void PrivateSoundServer::Start()
{
    if (!dir_.isValid()) {
        Fail(QStringLiteral("no folder for it: %1").arg(dir_.errorString()));
        return;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        Fail(QStringLiteral("no pulseaudio program on the PATH (Debian package pulseaudio)"));
        return;
    }
    const QByteArray folder = QFile::encodeName(dir_.path());
    socketPath_ = folder + "/native";
    if (socketPath_.size() >= static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)) || socketPath_.contains(' ')) {
        Fail(QStringLiteral("its socket path %1 is too long or holds a space").arg(QFile::decodeName(socketPath_)));
        return;
    }
    // Its home, settings, runtime and state folders are all its own; without
    // a session bus (the address leads nowhere) it neither finds nor starts
    // one, which it would otherwise try to start beside a display.
    for (const char* sub : {"home/.config", "runtime", "state"})
        QDir().mkpath(QFile::decodeName(folder + '/' + sub));
    QFile::setPermissions(QFile::decodeName(folder + "/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray noBus = "unix:path=" + folder + "/no-bus";
    const QByteArray path = qgetenv("PATH").isEmpty() ? QByteArray("/usr/bin:/bin") : qgetenv("PATH");
    const std::vector<QByteArray> environment{
        "PATH=" + path,
        "HOME=" + folder + "/home",
        "XDG_CONFIG_HOME=" + folder + "/home/.config",
        "XDG_RUNTIME_DIR=" + folder + "/runtime",
        "PULSE_RUNTIME_PATH=" + folder + "/runtime",
        "PULSE_STATE_PATH=" + folder + "/state",
        "DBUS_SESSION_BUS_ADDRESS=" + noBus,
        "DBUS_SYSTEM_BUS_ADDRESS=" + noBus,
        "LC_ALL=C",
    };
    // Run as root it only warns (it is meant for a user's session); its
    // system mode (--system) would want a user and folders of the machine's
    // own, so it stays a per-user server in a private folder. It never asks
    // for real-time or raised priority, keeps no pid file and never ends for
    // want of clients.
    const std::vector<QByteArray> arguments{
        QFile::encodeName(program),
        "--daemonize=no",
        "--system=no",
        "-n",
        "--use-pid-file=no",
        "--exit-idle-time=-1",
        "--high-priority=no",
        "--realtime=no",
        "--log-target=stderr",
        "--log-level=info",
        "-L",
        "module-null-sink sink_name=kez_private_output",
        "-L",
        "module-native-protocol-unix socket=" + socketPath_ + " auth-anonymous=1",
    };
    std::vector<char*> argv;
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const QByteArray& variable : environment)
        envp.push_back(const_cast<char*>(variable.constData()));
    envp.push_back(nullptr);

    const QByteArray logPath = folder + "/server.log";
    const int log = ::open(logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log < 0 || nothing < 0) {
        Fail(QStringLiteral("cannot open its log %1: %2").arg(QFile::decodeName(logPath), qt_error_string(errno)));
        if (log >= 0)
            ::close(log);
        if (nothing >= 0)
            ::close(nothing);
        return;
    }

    // Not QProcess: the thread sanitizer follows a plain fork and exec, and
    // the death signal must be set in the child itself.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Killed with the thread that started it, whatever way its process
        // ends; and if that already happened, at once.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ChildFails("private sound server: its starter is gone\n");
        if (::dup2(nothing, STDIN_FILENO) < 0 || ::dup2(log, STDOUT_FILENO) < 0 || ::dup2(log, STDERR_FILENO) < 0)
            ::_exit(127);
        ::close_range(3, ~0U, 0);
        // Nothing of the test's signal handling carries over.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int number : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD})
            ::signal(number, SIG_DFL);
        ::execve(argv[0], argv.data(), envp.data());
        ChildFails("private sound server: cannot run pulseaudio\n");
    }
    ::close(log);
    ::close(nothing);
    if (pid < 0) {
        Fail(QStringLiteral("cannot fork: %1").arg(qt_error_string(errno)));
        return;
    }
    pid_ = pid;
    ready_ = AwaitAnswer(kStartBoundMs);
}

bool PrivateSoundServer::AwaitAnswer(int timeoutMs)
{
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return Fail(QStringLiteral("pulseaudio ended as it started, %1").arg(DescribeStatus(status)));
        }
        if (Log().contains(QLatin1String(kStartedLine)) && Answers(socketPath_))
            return true;
        if (Clock::now() >= until)
            return Fail(QStringLiteral("pulseaudio did not answer on %1 within %2 ms")
                            .arg(QFile::decodeName(socketPath_))
                            .arg(timeoutMs));
        Nap();
    }
}
