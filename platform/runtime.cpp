#include "runtime.h"

#include "thread_crossing.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Runtime {
namespace {

// A handler on its way from another thread. Built wholly by the posting
// thread before it is released into Qt's queue, and taken apart on the
// user-interface thread only after the crossing is acquired there, whether
// it ran or was dropped with the queue.
class CrossingEvent : public QEvent {
public:
    static inline const QEvent::Type kType = static_cast<QEvent::Type>(QEvent::registerEventType());

    explicit CrossingEvent(std::function<void()> handler) : QEvent(kType), handler_(std::move(handler))
    {
        ThreadCrossing::Release(this);
    }
    ~CrossingEvent() override { ThreadCrossing::Acquire(this); }

    void Run()
    {
        ThreadCrossing::Acquire(this);
        Guard(handler_);
    }

private:
    std::function<void()> handler_;
};

// Qt's application object, which also runs what other threads post.
class RuntimeApplication : public QApplication {
public:
    using QApplication::QApplication;

protected:
    void customEvent(QEvent* event) override
    {
        // Even its type was written on the posting thread.
        ThreadCrossing::Acquire(event);
        if (event->type() == CrossingEvent::kType)
            static_cast<CrossingEvent*>(event)->Run();
    }
};

// Posts from other threads and the application object's end take turns.
std::mutex g_postMutex;
QApplication* g_postTarget = nullptr;

int g_argc = 0;
char** g_argv = nullptr;
QString g_applicationName;
// Deleted by Finish, never by a static destructor: when the X connection
// breaks, Qt ends the process with exit() from inside the event loop, and
// the application object must not be taken apart under that loop.
QApplication* g_app = nullptr;
bool g_catcherInstalled = false;
int g_handlerDepth = 0;
int g_exitCode = 0;
ErrorReporter g_reporter;
WebOpener g_webOpener;

bool PlatformNeedsDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform.startsWith("xcb") || platform.startsWith("wayland");
    return true;
}

bool DisplayAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Why the window system cannot be had, in a few words.
QString NoDisplayReason()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return QStringLiteral("the window system \"%1\" cannot be started").arg(QString::fromLocal8Bit(platform));
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    return QStringLiteral("cannot connect to DISPLAY %1").arg(QString::fromLocal8Bit(display));
}

// The program's file name, from the arguments the process was given.
QString ProgramName()
{
    if (!g_argv || !g_argv[0])
        return QStringLiteral("program");
    return QString::fromLocal8Bit(g_argv[0]).section(QLatin1Char('/'), -1);
}

void SayNoDisplay()
{
    std::fprintf(stderr, "%s: no display found (%s); run it on a desktop or under xvfb-run\n",
                 qPrintable(ProgramName()), qPrintable(NoDisplayReason()));
    std::fflush(stderr);
}

// Qt aborts the process when no window-system plug-in will start: a
// DISPLAY with no server behind it, or a platform it has no plug-in for.
// While the application object is made, Qt's messages are held back; a
// fatal one becomes the game's one line and status 1, and the others are
// passed on once the application object stands.
class PlatformStartWatch {
public:
    PlatformStartWatch()
    {
        {
            const std::lock_guard lock(mutex_);
            current_ = this;
        }
        previous_ = qInstallMessageHandler(&Hold);
    }

    ~PlatformStartWatch()
    {
        qInstallMessageHandler(previous_);
        const std::lock_guard lock(mutex_);
        current_ = nullptr;
        for (const Held& m : held_) {
            const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
            qt_message_output(m.type, context, m.text);
        }
    }

    PlatformStartWatch(const PlatformStartWatch&) = delete;
    PlatformStartWatch& operator=(const PlatformStartWatch&) = delete;

private:
    struct Held {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtFatalMsg) {
            SayNoDisplay();
            // Nothing of the game is running yet; leave before Qt aborts.
            ::_exit(1);
        }
        // The window system's event reader may already speak from its thread.
        std::unique_lock lock(mutex_);
        if (current_) {
            current_->held_.push_back({type, QByteArray(context.category), text});
            return;
        }
        lock.unlock();
        qt_message_output(type, context, text);
    }

    static inline std::mutex mutex_;
    static inline PlatformStartWatch* current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    std::vector<Held> held_;
};

// Counts the program's handlers under way on the user-interface thread.
class HandlerScope {
public:
    HandlerScope() { ++g_handlerDepth; }
    ~HandlerScope() { --g_handlerDepth; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};

void WriteReportLine(const QString& message)
{
    std::fprintf(stderr, "%s: unhandled error: %s\n", qPrintable(ApplicationName()), qPrintable(message));
    std::fflush(stderr);
}

void DefaultReport(const QString& message)
{
    WriteReportLine(message);
    ShowReportBox(QStringLiteral("An unexpected error occurred:\n%1").arg(message));
}

// GStreamer's automatic audio output tries every sink it knows. Two of them
// reach a JACK sound server through its client library, which can block
// the process for good on a lock file that another process left behind.
// The game never needs JACK: on a desktop the audio server or ALSA plays
// its sounds, and with neither it plays on silently.
void KeepAudioAwayFromJack()
{
    QByteArray ranks = qgetenv("GST_PLUGIN_FEATURE_RANK");
    if (!ranks.isEmpty())
        ranks += ',';
    ranks += "jackaudiosink:NONE,openalsink:NONE";
    qputenv("GST_PLUGIN_FEATURE_RANK", ranks);
}

} // namespace

bool SetUp(int& argc, char** argv)
{
    g_argc = argc;
    g_argv = argv;
    KeepAudioAwayFromJack();
#ifdef __GLIBC__
    // Every screen decodes its pictures and every movie frame is converted
    // for painting: blocks of a megabyte or so that come and go all game
    // long. glibc's adaptive threshold soon moves such blocks into the heap,
    // which they fragment, so memory a closed screen gave back stays held
    // (30 to 40 MiB by the tenth level). A fixed threshold keeps them
    // mapped: freeing one returns it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Each movie brings streaming threads of its own, and glibc gives new
    // threads new allocation arenas, up to eight per core, each fragmented
    // on its own. Two arenas (the user-interface thread's and one shared by
    // the rest) keep a thousand games at about 117 MiB, nearly flat, where
    // the default ended near 136 MiB and still climbing.
    mallopt(M_ARENA_MAX, 2);
#endif
    if (PlatformNeedsDisplay() && !DisplayAvailable()) {
        SayNoDisplay();
        return false;
    }
    return true;
}

void SetApplicationName(const QString& name)
{
    g_applicationName = name;
    if (QCoreApplication::instance())
        QCoreApplication::setApplicationName(ApplicationName());
}

QString ApplicationName() { return g_applicationName.isEmpty() ? ProgramName() : g_applicationName; }

bool IsSetUp() { return g_app != nullptr || QCoreApplication::instance() != nullptr; }

void InstallErrorCatcher() { g_catcherInstalled = true; }

void EnableHighResolution()
{
    // Keep fractional scale factors: pictures stay sharp on high-DPI screens.
    if (!QCoreApplication::instance())
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void MakeApplicationObject()
{
    if (QCoreApplication::instance())
        return;
    // Qt wants a program name in the arguments, also when SetUp had none.
    static QByteArray fallbackName = ApplicationName().toLocal8Bit();
    static char* fallbackArgv[] = {fallbackName.data(), nullptr};
    if (!g_argv) {
        g_argc = 1;
        g_argv = fallbackArgv;
    }
    {
        const PlatformStartWatch watch;
        g_app = new RuntimeApplication(g_argc, g_argv);
    }
    {
        const std::lock_guard lock(g_postMutex);
        g_postTarget = g_app;
    }
    QApplication::setApplicationName(ApplicationName());
    // Our windows decide when the game ends (AutoQuit), not Qt.
    QApplication::setQuitOnLastWindowClosed(false);
}

void PreparePlugins()
{
    // Qt loads its image plug-ins on first use, and the media stack starts
    // once the first screen is up (MediaEngine); nothing to do ahead of time.
}

void RunEventLoop() { g_exitCode = QApplication::exec(); }

void Quit(int exitCode)
{
    g_exitCode = exitCode;
    QCoreApplication::exit(exitCode);
}

bool Guard(const std::function<void()>& code)
{
    const HandlerScope scope;
    if (!g_catcherInstalled) {
        // Before the catcher is installed, errors travel to whoever runs
        // start-up, which reports them itself.
        code();
        return true;
    }
    try {
        code();
        return true;
    } catch (const std::exception& e) {
        ReportUnhandled(e);
    } catch (...) {
        ReportUnhandled(QStringLiteral("unknown error"));
    }
    return false;
}

void Dispatch(QObject* context, std::function<void()> handler)
{
    if (g_handlerDepth == 0) {
        Guard(handler);
        return;
    }
    QTimer::singleShot(0, context, [handler = std::move(handler)] { Guard(handler); });
}

void PostFromAnyThread(std::function<void()> handler)
{
    auto* event = new CrossingEvent(std::move(handler));
    const std::lock_guard lock(g_postMutex);
    if (!g_postTarget) {
        delete event;
        return;
    }
    QCoreApplication::postEvent(g_postTarget, event);
}

void ReportUnhandled(const std::exception& error) { ReportUnhandled(QString::fromUtf8(error.what())); }

void ReportUnhandled(const QString& message)
{
    if (g_reporter)
        g_reporter(message);
    else
        DefaultReport(message);
}

void ReportLine(const QString& message)
{
    if (g_reporter)
        g_reporter(message);
    else
        WriteReportLine(message);
}

void ShowReportBox(const QString& text, const QString& details)
{
    if (IsHeadless() || !g_app)
        return;
    // Not modal: the game goes on behind the report.
    auto* box = new QMessageBox(QMessageBox::Critical, ApplicationName(), text);
    if (!details.isEmpty())
        box->setDetailedText(details);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

int ReleaseApplicationObject()
{
    {
        const std::lock_guard lock(g_postMutex);
        g_postTarget = nullptr;
    }
    delete std::exchange(g_app, nullptr);
    return g_exitCode;
}

int ExitCode() { return g_exitCode; }

bool IsHeadless()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void SetErrorReporter(ErrorReporter reporter) { g_reporter = std::move(reporter); }

void SetWebOpener(WebOpener opener) { g_webOpener = std::move(opener); }

void ShowURL(const QString& url)
{
    if (g_webOpener) {
        g_webOpener(url);
        return;
    }
    QDesktopServices::openUrl(QUrl(url));
}

} // namespace Runtime
