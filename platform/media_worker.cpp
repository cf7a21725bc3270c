#include "media_worker.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace MediaWorker {
namespace {

using namespace std::chrono_literals;

// A pool thread with nothing to do for this long goes.
constexpr auto kIdleThreadLifetime = 10s;
// The process's exit waits this long at most for work under way.
constexpr auto kExitGrace = 2s;

// Both queues and the count of unfinished work share one lock: the exit
// waits on that count. Never destroyed, so that threads still running when
// the process exits find it there.
struct State {
    std::mutex mutex;
    std::condition_variable workerWakes;
    std::deque<std::function<void()>> workerQueue;
    bool workerRunning = false;

    std::condition_variable asideWakes;
    std::deque<std::function<void()>> asideQueue;
    int idleAsideThreads = 0;

    int unfinished = 0;
    std::condition_variable allFinished;
};

State& TheState()
{
    static State* state = new State;
    return *state;
}

// Leaving the process while the media libraries load a plug-in or stop a
// pipeline can bring them down, so the exit waits for work under way, a
// little: a piece stuck on a sound server that never answers is only
// sleeping and is left be.
void AwaitWorkAtExit()
{
    State& s = TheState();
    std::unique_lock lock(s.mutex);
    s.allFinished.wait_for(lock, kExitGrace, [&] { return s.unfinished == 0; });
}

void CountIn(State& s)
{
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(AwaitWorkAtExit); });
    ++s.unfinished;
}

void Finished(State& s)
{
    std::lock_guard lock(s.mutex);
    if (--s.unfinished == 0)
        s.allFinished.notify_all();
}

void WorkerLoop()
{
    State& s = TheState();
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(s.mutex);
            s.workerWakes.wait(lock, [&] { return !s.workerQueue.empty(); });
            work = std::move(s.workerQueue.front());
            s.workerQueue.pop_front();
        }
        work();
        work = nullptr;
        Finished(s);
    }
}

void AsideLoop()
{
    State& s = TheState();
    std::unique_lock lock(s.mutex);
    for (;;) {
        if (s.asideQueue.empty()) {
            ++s.idleAsideThreads;
            const bool woken = s.asideWakes.wait_for(lock, kIdleThreadLifetime, [&] { return !s.asideQueue.empty(); });
            --s.idleAsideThreads;
            if (!woken)
                return;
        }
        std::function<void()> work = std::move(s.asideQueue.front());
        s.asideQueue.pop_front();
        lock.unlock();
        work();
        work = nullptr;
        Finished(s);
        lock.lock();
    }
}

} // namespace

void Post(std::function<void()> work)
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    CountIn(s);
    s.workerQueue.push_back(std::move(work));
    if (!s.workerRunning) {
        s.workerRunning = true;
        std::thread(WorkerLoop).detach();
    }
    s.workerWakes.notify_one();
}

void RunAside(std::function<void()> work)
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    CountIn(s);
    s.asideQueue.push_back(std::move(work));
    // Idle threads not yet woken for earlier work are spoken for.
    if (s.idleAsideThreads >= static_cast<int>(s.asideQueue.size()))
        s.asideWakes.notify_one();
    else
        std::thread(AsideLoop).detach();
}

} // namespace MediaWorker
