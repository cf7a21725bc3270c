#pragma once

#include "runtime.h"

#include <functional>

// The run as the framework leads it, above the windows and the application
// object: the built-in classes made ready, the late start-up routine and the
// application's Open event, AutoQuit when the last window closes, and the
// finalisers once the event loop has ended. The runtime (runtime.h) is the
// layer below.
namespace Framework {

// Makes Qt's application object and has every window report its close to
// the run, which quits after the last one when the application asks for
// AutoQuit.
void PrepareBuiltInClasses();

// Framework initialisation: the late start-up routine runs once the event
// loop is running, followed by the application's Open event. When the
// routine fails and leaves no window open, the error is reported and the
// application quits with exit code 1.
void Initialise(std::function<void()> lateStartup);

// Finalisers and exit step: discards the windows still open, releases what
// the runtime holds, ends the media (MediaEngine::Finish) and gives the
// process's exit status: the run's, or `status` when given. When media work
// is still stuck on a sound server that never answers, the process ends
// right here with that status, without running static destructors or
// unloading libraries under the threads that are stuck in them.
int Finish();
int Finish(int status);

} // namespace Framework
