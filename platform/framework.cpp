#include "framework.h"

#include "application.h"
#include "media_engine/media_engine.h"
#include "window.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define KEZ_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEZ_LEAK_CHECKER 1
#endif
#endif

#ifdef KEZ_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
// What the leak checker's own run at exit ends a leaking process with.
constexpr int kLeakExitCode = 23;
#endif

namespace Framework {

using Runtime::ExitCode;
using Runtime::Guard;
using Runtime::MakeApplicationObject;
using Runtime::Quit;
using Runtime::ReleaseApplicationObject;

namespace {

// AutoQuit: the application ends as soon as its last window closes.
void QuitAfterLastWindow(int openWindowsLeft)
{
    const Application* app = Application::Registered();
    if (openWindowsLeft == 0 && app && app->AutoQuit())
        Quit(0);
}

// The quick way out skips the leak checker's own run at exit; a sanitized
// build runs it here, and a leak still fails the process.
void CheckForLeaksBeforeQuickExit()
{
#ifdef KEZ_LEAK_CHECKER
    if (__lsan_do_recoverable_leak_check() != 0) {
        std::fflush(nullptr);
        ::_exit(kLeakExitCode);
    }
#endif
}

} // namespace

void PrepareBuiltInClasses()
{
    Window::SetClosedListener(&QuitAfterLastWindow);
    MakeApplicationObject();
}

void Initialise(std::function<void()> lateStartup)
{
    QTimer::singleShot(0, qApp, [lateStartup = std::move(lateStartup)] {
        if (!Guard(lateStartup) && Window::OpenCount() == 0) {
            // The first window failed and nothing else is on screen: the
            // player would be left with a process and no way to reach it.
            Quit(1);
            return;
        }
        Guard([] {
            if (Application* app = Application::Registered())
                app->Event_Open();
        });
    });
}

int Finish(int status)
{
    Window::DiscardAll();
    ReleaseApplicationObject();
    if (!MediaEngine::Finish()) {
        std::fflush(nullptr);
        CheckForLeaksBeforeQuickExit();
        ::_exit(status);
    }
    return status;
}

int Finish() { return Finish(ExitCode()); }

} // namespace Framework
