#include "playback.h"

#include "media_backend.h"
#include "media_engine.h"
#include "platform/runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

enum class Event { Ended, Failed, Built };

// How often the worker looks at a play that has not started yet, or that
// sends its sound to a real output.
constexpr auto kWatchInterval = 250ms;
// Every streaming task stopped short this long before anything played: the
// file is broken (see MediaBackend's Look). A healthy play that is only
// slow to preroll never stays there for long.
constexpr auto kStreamStallLimit = 1s;
// The audio output took nothing in for this long while the play ran, or
// stayed stuck short of playing: the sound server stopped answering.
constexpr auto kAudioStallLimit = 2s;

int g_live = 0;

} // namespace

// What one play shares between the user-interface thread, the worker and
// the media libraries' threads. Shared with its pipelines, so it outlives
// the playback while news is on its way.
struct Playback::Mailbox final : std::enable_shared_from_this<Mailbox> {
    Mailbox(Reactions handlers, PipelineRequest request, bool needsSound)
        : handlers(std::move(handlers)), request(std::move(request)), needsSound(needsSound)
    {}

    // Any thread, under the lock.
    std::mutex mutex;
    bool open = true;         // until its playback lets go of it
    QImage frame;             // the newest picture, not yet taken
    bool framePosted = false; // a call to take it is on its way

    // Which pipeline's news counts: a play that went on without sound has a
    // new one, and the old one's last words are dropped.
    std::atomic<int> leg{0};

    // User-interface thread only.
    bool alive = true;
    Reactions handlers;

    // Worker only.
    PipelineRequest request;
    const bool needsSound;
    // Nothing until built, and again once handed to be stopped.
    MediaPipeline* pipeline = nullptr;
    // Set once the pipeline's start has returned (see MediaEngine::Play).
    std::shared_future<void> started;
    struct Watch {
        std::optional<Clock::time_point> streamingStoppedSince;
        std::optional<Clock::time_point> audioStuckSince;
        std::uint64_t audioTaken = 0;
        std::int64_t position = 0;
    } watch;

    bool Closed()
    {
        std::lock_guard lock(mutex);
        return !open;
    }

    void Post(Event event, const QString& problem = {}, bool audible = false)
    {
        std::lock_guard lock(mutex);
        if (!open)
            return;
        Runtime::PostFromAnyThread(
            [box = shared_from_this(), event, problem, audible] { box->Deliver(event, problem, audible); });
    }

    // Leaves the newest picture and asks the owner to take it, once until it
    // has.
    void PostFrame(QImage newest)
    {
        std::lock_guard lock(mutex);
        if (!open)
            return;
        frame = std::move(newest);
        if (framePosted)
            return;
        framePosted = true;
        Runtime::PostFromAnyThread([box = shared_from_this()] { box->TakeFrame(); });
    }

    // User-interface thread: no news from here on.
    void Close()
    {
        {
            std::lock_guard lock(mutex);
            open = false;
            frame = QImage();
        }
        alive = false;
    }

private:
    // User-interface thread.
    void Deliver(Event event, const QString& problem, bool audible)
    {
        if (!alive)
            return;
        if (event == Event::Ended && handlers.ended)
            handlers.ended();
        else if (event == Event::Failed && handlers.failed)
            handlers.failed(problem);
        else if (event == Event::Built && handlers.built)
            handlers.built(audible);
    }

    void TakeFrame()
    {
        QImage taken;
        {
            std::lock_guard lock(mutex);
            framePosted = false;
            taken = std::move(frame);
            frame = QImage();
        }
        if (alive && !taken.isNull() && handlers.frame)
            handlers.frame(taken);
    }
};

namespace {

using Box = std::shared_ptr<Playback::Mailbox>;

void GoOnSilently(MediaBackend* backend, const Box& box, int leg, const QString& problem);
void PlayFromWhereItStood(MediaBackend* backend, const Box& box, int leg, std::int64_t position);

// One pipeline's news, from the media libraries' threads. Only the play's
// current pipeline is heard.
class Leg final : public PipelineEvents {
public:
    // `resumeAt`: where a play that went on without sound goes on from,
    // once its new pipeline has prerolled; negative for a play from the
    // start.
    Leg(Box box, int number, std::int64_t resumeAt) : box_(std::move(box)), number_(number), resumeAt_(resumeAt) {}

    void Ended() override
    {
        if (Current())
            box_->Post(Event::Ended);
    }
    void Failed(const QString& problem) override
    {
        if (Current())
            box_->Post(Event::Failed, problem);
    }
    void Prerolled() override
    {
        if (resumeAt_ < 0 || !Current() || resumed_.exchange(true))
            return;
        MediaEngine::RunFromMediaThread([box = box_, leg = number_, at = resumeAt_](MediaBackend* backend) {
            PlayFromWhereItStood(backend, box, leg, at);
        });
    }
    void AudioFailed(const QString& problem) override
    {
        if (!Current())
            return;
        MediaEngine::RunFromMediaThread(
            [box = box_, leg = number_, problem](MediaBackend* backend) { GoOnSilently(backend, box, leg, problem); });
    }
    void Frame(QImage frame) override
    {
        if (Current())
            box_->PostFrame(std::move(frame));
    }

private:
    bool Current() const { return box_->leg == number_; }

    Box box_;
    const int number_;
    const std::int64_t resumeAt_;
    std::atomic<bool> resumed_{false};
};

void Watch(MediaBackend* backend, const Box& box, int leg);

void WatchLater(const Box& box, int leg)
{
    MediaEngine::RunAfter(kWatchInterval, [box, leg](MediaBackend* backend) { Watch(backend, box, leg); });
}

// On the worker: a new pipeline for the play, which from now on is the one
// heard. False when none could be built (the owner is told).
bool BuildLeg(MediaBackend* backend, const Box& box, std::int64_t resumeAt)
{
    const int number = ++box->leg;
    box->watch = {};
    box->pipeline = backend->Build(box->request, std::make_shared<Leg>(box, number, resumeAt));
    box->started = {};
    if (!box->pipeline) {
        box->Post(Event::Failed, QStringLiteral("cannot be played (no media decoders could be started)"));
        return false;
    }
    box->Post(Event::Built, {}, !box->request.audioOutput.empty());
    return true;
}

// On the worker: builds the play's pipeline and starts it. A play whose
// playback let go of it before the worker came to it, or while it waited
// for the audio verdict, is not built at all; a sound with nowhere to be
// heard ends at once.
void BuildAndPlay(MediaBackend* backend, const Box& box)
{
    if (!backend) {
        box->Post(Event::Failed);
        return;
    }
    if (box->Closed())
        return;
    box->request.audioOutput = MediaEngine::AudioOutputForNewPipeline();
    if (box->Closed())
        return;
    if (box->needsSound && box->request.audioOutput.empty()) {
        box->Post(Event::Ended);
        return;
    }
    if (!BuildLeg(backend, box, -1))
        return;
    box->started = MediaEngine::Play(backend, box->pipeline);
    WatchLater(box, box->leg);
}

// On the worker: the play's sound output failed or stopped answering. The
// play goes on from where it stood, as it would have played with no sound
// output at all: a sound ends, a movie goes on silently on a new pipeline.
// The old pipeline is stopped away from the worker; if its sound server
// never answers, that stop never ends, and holds up nothing.
void GoOnSilently(MediaBackend* backend, const Box& box, int leg, const QString& problem)
{
    if (!backend || leg != box->leg || !box->pipeline || box->request.audioOutput.empty())
        return;
    MediaEngine::AudioOutputFailed(problem);
    const PipelineLook look = backend->Look(box->pipeline);
    const std::int64_t position = look.position >= 0 ? look.position : box->watch.position;
    ++box->leg; // the old pipeline's last words are not heard
    MediaEngine::Discard(backend, std::exchange(box->pipeline, nullptr), box->started);
    box->request.audioOutput.clear();
    if (box->Closed())
        return;
    if (box->needsSound) {
        box->Post(Event::Ended);
        return;
    }
    const bool fromStart = position <= 0;
    if (!BuildLeg(backend, box, fromStart ? -1 : position))
        return;
    if (!fromStart)
        backend->Pause(box->pipeline); // plays from `position` once prerolled (see Leg)
    else
        box->started = MediaEngine::Play(backend, box->pipeline);
    WatchLater(box, box->leg);
}

void PlayFromWhereItStood(MediaBackend* backend, const Box& box, int leg, std::int64_t position)
{
    if (backend && leg == box->leg && box->pipeline && !box->Closed())
        backend->PlayFrom(box->pipeline, position);
}

// Tracks how long a condition has held without a break; true once it has
// held for `limit`.
bool HeldFor(std::optional<Clock::time_point>& since, bool holds, Clock::duration limit)
{
    if (!holds) {
        since.reset();
        return false;
    }
    const Clock::time_point now = Clock::now();
    if (!since)
        since = now;
    return now - *since >= limit;
}

// On the worker, every little while, for one play, with one look under
// way at most: a play whose stream stopped before anything played fails;
// one whose sound output stopped answering goes on without it. Decided
// from the pipeline's own state held over a stretch of time, never from
// one glance in the middle of its preroll.
void Watch(MediaBackend* backend, const Box& box, int leg)
{
    if (!backend || leg != box->leg || !box->pipeline || box->Closed())
        return;
    const PipelineLook look = backend->Look(box->pipeline);
    Playback::Mailbox::Watch& watch = box->watch;
    if (look.position >= 0)
        watch.position = look.position;

    const bool stopped = !look.playing && !look.ended && look.streamingStopped;
    if (HeldFor(watch.streamingStoppedSince, stopped, kStreamStallLimit)) {
        box->Post(Event::Failed, QStringLiteral("cannot be played (its stream stopped before anything played)"));
        return;
    }

    const bool audible = !box->request.audioOutput.empty();
    if (audible && !look.ended) {
        // While playing, sound in use always moves on; short of playing,
        // the output says itself whether it is stuck.
        const bool inUse = look.audioTaken > 0 && !look.audioEnded;
        // A start that has not returned is one held up opening the device.
        const bool startHeld =
            box->started.valid() && box->started.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
        const bool stuck = look.playing ? inUse && look.audioTaken == watch.audioTaken : look.audioStuck || startHeld;
        watch.audioTaken = look.audioTaken;
        if (HeldFor(watch.audioStuckSince, stuck, kAudioStallLimit)) {
            GoOnSilently(backend, box, leg, QStringLiteral("it stopped answering"));
            return;
        }
    }

    // A silent play under way, or one at its end, has nothing left to watch.
    const bool watching = !look.ended && (audible ? !look.audioEnded : !look.playing);
    if (watching)
        WatchLater(box, leg);
}

} // namespace

Playback::Playback(Kind kind, Handlers handlers) : kind_(kind)
{
    ++g_live;
    // A play that ended or failed starts afresh when played again.
    handlers_.ended = [this, ended = std::move(handlers.ended)] {
        finished_ = true;
        if (ended)
            ended();
    };
    handlers_.failed = [this, failed = std::move(handlers.failed)](const QString& problem) {
        Reset();
        finished_ = true;
        if (failed)
            failed(problem);
    };
    handlers_.frame = std::move(handlers.frame);
    handlers_.built = [this](bool audible) { hasSound_ = audible; };
    valid_ = !MediaEngine::Unavailable();
}

Playback::~Playback()
{
    --g_live;
    Retire();
}

int Playback::LiveCount() { return g_live; }

void Playback::Begin()
{
    PipelineRequest request;
    request.video = kind_ == Kind::Movie;
    request.uri = uri_;
    auto box = std::make_shared<Mailbox>(handlers_, std::move(request), kind_ == Kind::Sound);
    mailbox_ = box;
    MediaEngine::Run([box](MediaBackend* backend) { BuildAndPlay(backend, box); });
}

void Playback::Retire()
{
    if (!mailbox_)
        return;
    mailbox_->Close();
    hasSound_ = false;
    MediaEngine::Run([box = std::move(mailbox_)](MediaBackend* backend) {
        ++box->leg;
        if (backend && box->pipeline)
            MediaEngine::Discard(backend, std::exchange(box->pipeline, nullptr), box->started);
    });
    mailbox_.reset();
}

void Playback::Load(const QString& path)
{
    if (!valid_)
        return;
    uri_ = QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(path).absoluteFilePath())).toEncoded();
    Reset();
}

void Playback::Play()
{
    if (!valid_)
        return;
    if (finished_)
        Reset();
    if (!mailbox_)
        Begin();
}

void Playback::Rewind()
{
    if (!mailbox_)
        return;
    MediaEngine::Run([box = mailbox_](MediaBackend* backend) {
        if (backend && box->pipeline)
            backend->Rewind(box->pipeline);
    });
}

void Playback::Reset()
{
    Retire();
    finished_ = false;
}
