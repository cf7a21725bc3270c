#include "framework.h"

#include "application.h"
#include "media_engine/media_engine.h"
#include "window.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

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
        ::_exit(status);
    }
    return status;
}

int Finish() { return Finish(ExitCode()); }

} // namespace Framework
