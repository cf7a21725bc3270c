#pragma once

#include <chrono>
#include <functional>

// Where the media libraries' blocking work happens, away from the
// user-interface thread.
namespace MediaWorker {

// Runs work on the media worker: one thread for the whole process, taking
// its work in the order it was given. Pipelines are built, started and
// watched there, so a play never costs the user-interface thread more than
// handing it over. False when the worker cannot run (its thread could not
// be started, or the run has ended): the work is dropped.
bool Post(std::function<void()> work);

// Runs work on the worker once `delay` has passed, after what was posted
// before it is due. Delayed work that is not yet due when the run ends is
// dropped.
bool PostAfter(std::chrono::milliseconds delay, std::function<void()> work);

// Runs work that may block for good (stopping a pipeline on a stuck sound
// server, opening a sound server that never answers) on a thread of a small
// pool beside the worker. A pool thread that hangs holds up only its own
// piece; the pool never grows past a few threads, and work given while all
// of them are busy waits for one. Taken while the run's end drains too:
// work under way hands its stops aside. False when no pool thread could be
// had at all; that is reported once per run.
bool RunAside(std::function<void()> work);

// What escapes a piece of work (an exception, or a thread that cannot be
// started) goes here, on the thread it happened on; the worker and the pool
// go on. The media engine hands it to the user-interface thread.
using FaultHandler = std::function<void(const char* what)>;
void SetFaultHandler(FaultHandler handler);

// The end of the run: takes no more work for the worker and waits up to
// `grace` for what is under way, on the worker and beside it. True when all
// of it finished; false when some of it is still stuck in the media
// libraries, and the process must then end without running its static
// destructors or unloading libraries under it.
bool Drain(std::chrono::milliseconds grace);

// Threads of the pool alive now, busy or idle.
int AsideThreads();

// Tests: every thread the worker or the pool starts from now on fails to
// start, as it would with the process out of threads.
void FailThreadStartsForTests(bool fail);

} // namespace MediaWorker
