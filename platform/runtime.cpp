#include "runtime.h"

#include "application.h"
#include "window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Runtime {
namespace {

int g_argc = 0;
char** g_argv = nullptr;
std::unique_ptr<QApplication> g_app;
bool g_catcherInstalled = false;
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

void DefaultReport(const QString& message)
{
    std::fprintf(stderr, "KEZ ZELNIR: unhandled error: %s\n", qPrintable(message));
    std::fflush(stderr);
    if (IsHeadless() || !g_app)
        return;
    // Not modal: the game goes on behind the report.
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("KEZ ZELNIR"),
                                QStringLiteral("An unexpected error occurred:\n%1").arg(message));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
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
#endif
    if (PlatformNeedsDisplay() && !DisplayAvailable()) {
        std::fprintf(stderr, "kez-zelnir: no display found (DISPLAY is not set); "
                             "run it on a desktop or under xvfb-run\n");
        return false;
    }
    return true;
}

bool IsSetUp() { return g_app != nullptr || QCoreApplication::instance() != nullptr; }

void InstallErrorCatcher() { g_catcherInstalled = true; }

void EnableHighResolution()
{
    // Keep fractional scale factors: pictures stay sharp on high-DPI screens.
    if (!QCoreApplication::instance())
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void PrepareBuiltInClasses()
{
    if (QCoreApplication::instance())
        return;
    static char fallbackName[] = "kez-zelnir";
    static char* fallbackArgv[] = {fallbackName, nullptr};
    if (!g_argv) {
        g_argc = 1;
        g_argv = fallbackArgv;
    }
    g_app = std::make_unique<QApplication>(g_argc, g_argv);
    QApplication::setApplicationName(QStringLiteral("KEZ ZELNIR"));
    // Our windows decide when the game ends (AutoQuit), not Qt.
    QApplication::setQuitOnLastWindowClosed(false);
}

void PreparePlugins()
{
    // Qt loads its image and multimedia plug-ins on first use; nothing to do
    // ahead of time.
}

void InitialiseFramework(std::function<void()> lateStartup)
{
    QTimer::singleShot(0, qApp, [lateStartup = std::move(lateStartup)] {
        Guard(lateStartup);
        Guard([] {
            if (Application* app = Application::Registered())
                app->Event_Open();
        });
    });
}

void RunEventLoop()
{
    g_exitCode = QApplication::exec();
}

void Quit(int exitCode)
{
    g_exitCode = exitCode;
    QCoreApplication::exit(exitCode);
}

bool Guard(const std::function<void()>& code)
{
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

void ReportUnhandled(const std::exception& error) { ReportUnhandled(QString::fromUtf8(error.what())); }

void ReportUnhandled(const QString& message)
{
    if (g_reporter)
        g_reporter(message);
    else
        DefaultReport(message);
}

int Finish()
{
    Window::DiscardAll();
    g_app.reset();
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
