#pragma once

#include <functional>

// Where the media libraries' blocking work happens, away from the
// user-interface thread.
namespace MediaWorker {

// Runs work on the media worker: one thread for the whole process, taking
// its work in the order it was given. Pipelines are built, started and
// sought there, so a play never costs the user-interface thread more than
// handing it over.
void Post(std::function<void()> work);

// Runs work that may block for good (stopping a pipeline on a stuck audio
// device, opening a sound server that never answers) on a thread of a small
// pool beside the worker. A pool thread that hangs holds up only its own
// piece: work given while every pool thread is busy gets a new thread, and
// idle threads are reused, then let go after a while.
void RunAside(std::function<void()> work);

} // namespace MediaWorker
