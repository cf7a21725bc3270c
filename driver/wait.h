#pragma once

// Waiting while the event loop runs. Qt only, so the benchmarks' bare-Qt
// baselines wait with the very same code as the game's drivers.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace Driver {

// Long enough for the first movie of a process, which loads the media
// plug-ins; every wait ends as soon as its condition holds.
constexpr int kEventTimeoutMs = 20000;

// Runs the event loop until done() holds; false when timeoutMs passed first.
// What the game's own loop would have deleted by now (closed windows,
// finished players) goes as it would there.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = kEventTimeoutMs)
{
    // Events are handled as they come, never after a sleep: a movie's
    // pipeline is built and driven on the media worker's thread, but its
    // frames and its end reach the game as events posted to this thread,
    // and a sleep in between would hold every one of them up. The short
    // timer only wakes the wait to look at done() again.
    QTimer wake;
    wake.start(5);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done())
            return true;
        if (clock.elapsed() >= timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// Runs the event loop for ms milliseconds.
inline void Pause(int ms)
{
    WaitFor([] { return false; }, ms);
}

} // namespace Driver
