#pragma once

// Helpers shared by the benchmark programs and their bare-Qt baselines. Qt
// only, so a baseline that includes it still links nothing of the game: both
// sides are stopped and measured by the very same code.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>

namespace bench {

// CLOCK_MONOTONIC in nanoseconds: the clock the driver reads just before it
// spawns a program, so a child's timestamp can be set against it.
inline long long MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

// One "key value" line on stdout, flushed at once: the driver reads these.
inline void Emit(const char* key, long long value)
{
    std::printf("%s %lld\n", key, value);
    std::fflush(stdout);
}

// Watches every event of the application for the first paint of one widget,
// picked by a test because that widget may not exist yet when watching
// starts. Once that paint has gone through (back in the event loop, so the
// window's buffer has been flushed too) it emits "painted <ns>" and calls
// `done`. Emits "timeout" and calls `done` if no paint comes in time.
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(std::function<bool(QObject*)> isTarget, std::function<void()> done, int timeoutMs = 20000)
        : isTarget_(std::move(isTarget)), done_(std::move(done))
    {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(timeoutMs, this, [this, timeoutMs] {
            if (seen_)
                return;
            seen_ = true;
            Emit("timeout", timeoutMs);
            done_();
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && isTarget_(watched)) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] {
                Emit("painted", MonotonicNs());
                done_();
            });
        }
        return false;
    }

private:
    std::function<bool(QObject*)> isTarget_;
    std::function<void()> done_;
    bool seen_ = false;
};

} // namespace bench
