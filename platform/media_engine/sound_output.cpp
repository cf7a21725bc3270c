#include "sound_output.h"

#include "media_backend.h"
#include "media_worker.h"
#include "platform/media_faults.h"
#include "platform/runtime.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace SoundOutput {
namespace {

using namespace std::chrono_literals;
using MediaEngine::Audio;

// How long after the check began a new pipeline may wait for its answer.
// The check takes a few tens of milliseconds on a warm machine and several
// hundred on a cold first run; a sound server that never answers costs
// plays started in that moment no more than this delay.
constexpr auto kCheckWait = 2000ms;
// A play's sound held this long without a break gets the output probed.
// A healthy play starts within moments, and a slow one only costs a probe.
constexpr auto kHeldBeforeProbe = 250ms;
// A probe plays a few milliseconds of silence, step by step: a healthy
// output takes each step within moments, on a machine loaded several times
// over within this, and a stuck one stops at one of them for good.
constexpr auto kProbeDeadline = 1500ms;

struct State {
    std::mutex mutex;
    std::condition_variable answered;
    std::atomic<Audio> audio{Audio::Unknown};
    // A check or probe asked before the verdict last changed no longer
    // counts.
    int generation = 0;
    Clock::time_point checkBegan;
    std::string description = "autoaudiosink";
    std::chrono::milliseconds hold{0};

    bool probing = false;
    // The probe under way: the steps it has taken, and when the last one
    // was seen to come.
    std::shared_ptr<std::atomic<std::uint64_t>> probeSteps;
    std::uint64_t probeStepsSeen = 0;
    Clock::time_point probeSteppedAt;
    // The last probe that reached its end, when it did.
    std::optional<Clock::time_point> lastHealthy;
};

// Never destroyed: a probe stuck on a sound server that never answers may
// still answer as the process ends.
State& S()
{
    static State* state = new State;
    return *state;
}

// Under the lock: the verdict changes, and what was asked before no longer
// counts.
void SetVerdict(State& s, Audio audio)
{
    ++s.generation;
    s.audio = audio;
    s.probing = false;
    s.answered.notify_all();
}

// Plays a tiny sound through a new output of the kind `description` names,
// away from the worker, and hands `answer` whether it reached its end;
// `steps` counts the steps it takes. A sound server that never answers
// keeps that thread for good, and only that thread. False when no thread
// could be had for it.
bool Ask(MediaBackend* backend, const std::string& description, std::chrono::milliseconds hold,
         std::shared_ptr<std::atomic<std::uint64_t>> steps, std::function<void(bool plays)> answer)
{
    return MediaWorker::RunAside([backend, description, hold, steps, answer = std::move(answer)] {
        ++*steps; // under way: the wait for a thread is behind it
        std::this_thread::sleep_for(hold);
        answer(backend->AudioOutputPlays(description, [steps] { ++*steps; }));
    });
}

enum class Probe { Healthy, Pending, Stuck };

// On the worker: what the output says of a play whose sound has been held
// since `since`. One probe at a time serves every play.
Probe ProbeSince(MediaBackend* backend, Clock::time_point since)
{
    State& s = S();
    std::unique_lock lock(s.mutex);
    if (s.audio == Audio::Unusable)
        return Probe::Stuck;
    if (s.lastHealthy && *s.lastHealthy >= since)
        return Probe::Healthy;
    const Clock::time_point now = Clock::now();
    if (s.probing) {
        // A busy machine slows the probe down; a stuck output stops it.
        const std::uint64_t steps = *s.probeSteps;
        if (steps != s.probeStepsSeen) {
            s.probeStepsSeen = steps;
            s.probeSteppedAt = now;
        }
        return now - s.probeSteppedAt < kProbeDeadline ? Probe::Pending : Probe::Stuck;
    }
    s.probing = true;
    s.probeSteps = std::make_shared<std::atomic<std::uint64_t>>(0);
    s.probeStepsSeen = 0;
    s.probeSteppedAt = now;
    const int generation = s.generation;
    const std::string description = s.description;
    auto steps = s.probeSteps;
    lock.unlock();
    const bool asked = Ask(backend, description, 0ms, std::move(steps), [generation](bool plays) {
        State& s = S();
        std::lock_guard lock(s.mutex);
        if (generation != s.generation)
            return;
        s.probing = false;
        if (plays)
            s.lastHealthy = Clock::now();
        else
            SetVerdict(s, Audio::Unusable);
    });
    // With no thread to ask on, the output cannot be trusted: the worker
    // itself never waits on the sound library.
    return asked ? Probe::Pending : Probe::Stuck;
}

} // namespace

void Check(MediaBackend* backend)
{
    State& s = S();
    std::string description;
    std::chrono::milliseconds hold;
    int generation;
    {
        std::lock_guard lock(s.mutex);
        SetVerdict(s, Audio::Unknown);
        s.checkBegan = Clock::now();
        s.lastHealthy.reset();
        generation = s.generation;
        description = s.description;
        hold = s.hold;
    }
    const auto answer = [generation](bool plays) {
        State& s = S();
        std::lock_guard lock(s.mutex);
        if (generation == s.generation)
            SetVerdict(s, plays ? Audio::Usable : Audio::Unusable);
    };
    // With no thread to check it on, no sound is known to work.
    if (!Ask(backend, description, hold, std::make_shared<std::atomic<std::uint64_t>>(0), answer))
        answer(false);
}

Audio Verdict() { return S().audio; }

std::string ForNewPipeline()
{
    State& s = S();
    std::unique_lock lock(s.mutex);
    s.answered.wait_until(lock, s.checkBegan + kCheckWait, [&] { return s.audio != Audio::Unknown; });
    return s.audio == Audio::Usable ? s.description : std::string();
}

void Failed(const QString& problem)
{
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        if (s.audio != Audio::Unusable)
            SetVerdict(s, Audio::Unusable);
    }
    // Said once per run: MediaFaults keeps count.
    Runtime::PostFromAnyThread([problem] { MediaFaults::ReportSoundOutput(problem); });
}

void Off()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    SetVerdict(s, Audio::Unusable);
}

bool PlayWatch::MustGoSilent(MediaBackend* backend, const PipelineLook& look)
{
    // Sound in the play moves on while it plays; short of playing, none
    // has reached the output yet, or none gets through it. Once every
    // stream has passed its end, only the output's play-out holds the end
    // of the play back.
    const bool inUse = look.audioTaken > 0 && !look.audioEnded;
    const bool moving = look.ended || (look.playing && !look.streamsEnded && (!inUse || look.audioTaken != taken_));
    taken_ = look.audioTaken;
    if (moving) {
        heldSince_.reset();
        return false;
    }
    const Clock::time_point now = Clock::now();
    if (!heldSince_)
        heldSince_ = now;
    if (Verdict() == Audio::Unusable)
        return true;
    if (now - *heldSince_ < kHeldBeforeProbe)
        return false;
    switch (ProbeSince(backend, *heldSince_)) {
    case Probe::Healthy:
        // Slow, not stuck: held from now on, it may be asked about again.
        heldSince_ = now;
        return false;
    case Probe::Pending:
        return false;
    case Probe::Stuck:
        return true;
    }
    return false;
}

void SetForTests(const char* description)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.description = description;
}

void HoldCheckForTests(std::chrono::milliseconds hold)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.hold = hold;
}

} // namespace SoundOutput
