/*
 * Keeps the registered application in one pointer; Register replaces any earlier one.
 */
#include "application.h"

namespace {
Application* g_registered = nullptr;
} // namespace

Application* Application::Registered() { return g_registered; }

void Application::Register(Application* app) { g_registered = app; }
