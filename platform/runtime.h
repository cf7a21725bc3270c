#pragma once

#include <QString>
#include <exception>
#include <functional>

class QObject;

// The runtime under the game: process set-up, the event loop, the report of
// unhandled errors, quitting and the exit status. Everything runs on the one
// user-interface thread. It knows no window: what ties windows and the
// application object to the run is in framework.h, above them.
namespace Runtime {

// Process set-up with the process's arguments. Returns false, after one
// clear line on stderr, when no display can be had. A display that is named
// but cannot be reached is found out when the built-in classes are made
// ready: the same line, and the process ends with status 1.
bool SetUp(int& argc, char** argv);
bool IsSetUp();

// The name the player knows the application by: Qt's application name, the
// caption of the error box and the start of the error line on stderr. Until
// it is set, the program's file name stands in. Lines about the display
// always start with the program's file name, as command-line tools do.
void SetApplicationName(const QString& name);
QString ApplicationName();

// Installs the error-catching routine: from now on every event handler of
// the program runs through Guard().
void InstallErrorCatcher();

void EnableHighResolution();
// Makes Qt's application object once; the window system starts here.
// Framework::PrepareBuiltInClasses (framework.h) calls it.
void MakeApplicationObject();
void PreparePlugins();

// Runs the event loop until the application quits.
void RunEventLoop();

// Ends the event loop; the process then exits with this code.
void Quit(int exitCode = 0);

// Runs program code; an error that escapes it goes to ReportUnhandled and
// the application goes on. Returns false when an error was caught.
bool Guard(const std::function<void()>& code);

// Runs an event handler through Guard: at once when no other handler is
// under way, otherwise from the event loop once the running one has
// returned (and only while `context` lives). Qt delivers some events inside
// the call that caused them (hiding a widget under the pointer sends it a
// leave event); handlers still run one at a time, each to its end.
void Dispatch(QObject* context, std::function<void()> handler);

// Hands a handler from any thread (the media worker, the media libraries'
// streaming threads) to the user-interface thread, where it runs from the
// event loop through Guard. Whatever the posting thread wrote before the
// call is seen by the handler. Dropped once the application object is gone;
// the handler checks for itself whether what it serves still lives.
void PostFromAnyThread(std::function<void()> handler);

// The report of an unhandled error: one line on stderr and, where there is
// a display, a message box that does not block the game.
void ReportUnhandled(const std::exception& error);
void ReportUnhandled(const QString& message);

// The two halves of that report, for errors whose box is shared
// (MediaFaultBox): the line alone (stderr, or the test's reporter), and a
// message box that does not block the game, where there is a display, with
// `details` behind its details button when there are any.
void ReportLine(const QString& message);
void ShowReportBox(const QString& text, const QString& details = {});

// The last of the finalisers (Framework::Finish, framework.h): lets go of Qt's
// application object and gives the process's exit status.
int ReleaseApplicationObject();

// The exit code the last Quit asked for (0 when none).
int ExitCode();

// True where windows are not really shown (the offscreen and minimal
// platforms the tests use).
bool IsHeadless();

// Seams for tests: where error reports and web addresses go.
using ErrorReporter = std::function<void(const QString& message)>;
void SetErrorReporter(ErrorReporter reporter); // empty: the default report
using WebOpener = std::function<void(const QString& url)>;
void SetWebOpener(WebOpener opener); // empty: the default browser

// Opens a web address in the default browser.
void ShowURL(const QString& url);

} // namespace Runtime
