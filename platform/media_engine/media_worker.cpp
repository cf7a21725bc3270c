#include "media_worker.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace MediaWorker {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A pool thread with nothing to do for this long goes.
constexpr auto kIdleThreadLifetime = 10s;
// At most this many threads stand beside the worker. Only stops of plays
// that had a real audio output and the audio check can hang, and once the
// sound system is found stuck no new play gets one, so a few are enough
// for good.
constexpr int kMaxAsideThreads = 4;

// Both queues and the count of unfinished work share one lock: the run's
// end waits on that count. Never destroyed, so that threads still stuck in
// the media libraries when the process ends find it there.
struct State {
    std::mutex mutex;
    std::condition_variable workerWakes;
    std::deque<std::function<void()>> workerQueue;
    std::multimap<Clock::time_point, std::function<void()>> delayed;
    bool workerRunning = false;
    bool failed = false;   // a thread could not be started: the worker is off
    bool draining = false; // the run has ended: no new work

    std::condition_variable asideWakes;
    std::deque<std::function<void()>> asideQueue;
    int asideThreads = 0;
    int idleAsideThreads = 0;
    bool asideFailureSaid = false; // a pool thread that cannot start is said once

    int unfinished = 0;
    std::condition_variable allFinished;

    FaultHandler onFault;
    bool failThreadStarts = false;
};

State& TheState()
{
    static State* state = new State;
    return *state;
}

void SayFault(const char* what)
{
    State& s = TheState();
    FaultHandler handler;
    {
        std::lock_guard lock(s.mutex);
        handler = s.onFault;
    }
    if (handler)
        handler(what);
}

// Work that throws is reported, and the thread goes on with the next.
void RunGuarded(std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        SayFault(e.what());
    } catch (...) {
        SayFault("unknown error");
    }
    work = nullptr;
}

void Finished(State& s)
{
    std::lock_guard lock(s.mutex);
    if (--s.unfinished == 0)
        s.allFinished.notify_all();
}

// Under the lock: the next piece for the worker, waiting until one is there
// or due. `counted` tells whether it counts as unfinished work.
std::function<void()> NextForWorker(State& s, std::unique_lock<std::mutex>& lock, bool& counted)
{
    for (;;) {
        if (!s.workerQueue.empty()) {
            std::function<void()> work = std::move(s.workerQueue.front());
            s.workerQueue.pop_front();
            counted = true;
            return work;
        }
        if (!s.delayed.empty() && s.delayed.begin()->first <= Clock::now()) {
            std::function<void()> work = std::move(s.delayed.begin()->second);
            s.delayed.erase(s.delayed.begin());
            counted = false;
            return work;
        }
        if (s.delayed.empty()) {
            s.workerWakes.wait(lock);
        } else {
            // A copy: the run's end may take the delayed work away while
            // this thread waits.
            const Clock::time_point due = s.delayed.begin()->first;
            s.workerWakes.wait_until(lock, due);
        }
    }
}

void WorkerLoop()
{
    State& s = TheState();
    for (;;) {
        bool counted = false;
        std::function<void()> work;
        {
            std::unique_lock lock(s.mutex);
            work = NextForWorker(s, lock, counted);
        }
        RunGuarded(work);
        if (counted)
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
            if (!woken) {
                --s.asideThreads;
                return;
            }
        }
        std::function<void()> work = std::move(s.asideQueue.front());
        s.asideQueue.pop_front();
        lock.unlock();
        RunGuarded(work);
        Finished(s);
        lock.lock();
    }
}

// Under the lock. Starts a detached thread; false, with the reason in
// `why`, when the system will not give one.
bool StartThread(State& s, void (*loop)(), std::string& why)
{
    try {
        if (s.failThreadStarts)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        std::thread(loop).detach();
        return true;
    } catch (const std::system_error& e) {
        why = std::string("a media thread cannot be started: ") + e.what();
        return false;
    }
}

// Under the lock: the worker runs, or is started, or is off for good.
bool EnsureWorker(State& s, std::string& why)
{
    if (s.workerRunning)
        return true;
    if (s.failed)
        return false;
    if (!StartThread(s, WorkerLoop, why)) {
        s.failed = true;
        return false;
    }
    s.workerRunning = true;
    return true;
}

bool Enqueue(std::function<void()> work, const Clock::time_point* due)
{
    State& s = TheState();
    std::string why;
    {
        std::lock_guard lock(s.mutex);
        if (s.draining)
            return false;
        if (EnsureWorker(s, why)) {
            if (due) {
                s.delayed.emplace(*due, std::move(work));
            } else {
                ++s.unfinished;
                s.workerQueue.push_back(std::move(work));
            }
            s.workerWakes.notify_one();
            return true;
        }
    }
    if (!why.empty())
        SayFault(why.c_str());
    return false;
}

} // namespace

bool Post(std::function<void()> work) { return Enqueue(std::move(work), nullptr); }

bool PostAfter(std::chrono::milliseconds delay, std::function<void()> work)
{
    const Clock::time_point due = Clock::now() + delay;
    return Enqueue(std::move(work), &due);
}

bool RunAside(std::function<void()> work)
{
    State& s = TheState();
    std::string why;
    bool taken = false;
    {
        // Taken while the run's end drains too: work under way hands its
        // stops aside, and they run, or count as left behind.
        std::lock_guard lock(s.mutex);
        s.asideQueue.push_back(std::move(work));
        ++s.unfinished;
        // Idle threads not yet woken for earlier work are spoken for.
        const bool idleThreadFree = s.idleAsideThreads >= static_cast<int>(s.asideQueue.size());
        if (idleThreadFree || s.asideThreads >= kMaxAsideThreads) {
            s.asideWakes.notify_one();
            return true;
        }
        if (StartThread(s, AsideLoop, why)) {
            ++s.asideThreads;
            return true;
        }
        taken = s.asideThreads > 0;
        if (taken) {
            // One of those there takes it in its turn.
            s.asideWakes.notify_one();
        } else {
            s.asideQueue.pop_back();
            --s.unfinished;
        }
        if (std::exchange(s.asideFailureSaid, true))
            return taken;
    }
    SayFault(why.c_str());
    return taken;
}

void SetFaultHandler(FaultHandler handler)
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.onFault = std::move(handler);
}

bool Drain(std::chrono::milliseconds grace)
{
    State& s = TheState();
    std::multimap<Clock::time_point, std::function<void()>> dropped;
    std::unique_lock lock(s.mutex);
    s.draining = true;
    dropped.swap(s.delayed);
    s.onFault = nullptr;
    lock.unlock();
    dropped.clear();
    lock.lock();
    return s.allFinished.wait_for(lock, grace, [&] { return s.unfinished == 0; });
}

int AsideThreads()
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    return s.asideThreads;
}

void FailThreadStartsForTests(bool fail)
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.failThreadStarts = fail;
}

} // namespace MediaWorker
