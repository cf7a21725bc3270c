#include "application.h"

#include "runtime.h"

namespace {
Application* g_registered = nullptr;
} // namespace

Application* Application::Registered() { return g_registered; }

void Application::Register(Application* app) { g_registered = app; }

void Application::WindowClosed(int openWindowsLeft)
{
    if (openWindowsLeft == 0 && g_registered && g_registered->AutoQuit())
        Runtime::Quit(0);
}
