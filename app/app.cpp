/*
 * Gives App an open handler that turns on auto-quit, plus a global accessor that casts the
 * registered application to App.
 */
#include "app.h"

#include "platform/errors.h"

namespace kez {

// The leading :: picks the global accessor function; plain App here would name the class itself.
void App::Event_Open() { Require(::App(), "application object")->SetAutoQuit(true); }

} // namespace kez

kez::App* App() { return Cast<kez::App>(Application::Registered(), "the application object is not an App"); }
