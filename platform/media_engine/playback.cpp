#include "playback.h"

#include "media_backend.h"
#include "media_engine.h"
#include "platform/runtime.h"
#include "sound_output.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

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

int g_live = 0;
std::atomic<int> g_startHoldMs{0};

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
    bool ended = false;       // the current pipeline's end was passed on
    // Which pipeline's news counts: a play that went on without sound has a
    // new one, and the old one's last words are dropped. Moved on by the
    // worker only, under the lock, so news checked against it is posted
    // before the move or not at all.
    int leg = 0;

    // User-interface thread only.
    bool alive = true;
    Reactions handlers;

    // Worker only.
    PipelineRequest request;
    const bool needsSound;
    // Nothing until built, and again once handed to be stopped.
    MediaPipeline* pipeline = nullptr;
    // Ready once the pipeline's last step (its start, a rewind) has
    // returned (see MediaEngine::Steer).
    std::shared_future<void> lastStep;
    bool watched = false; // a look is on its way
    std::optional<Clock::time_point> streamingStoppedSince;
    std::int64_t position = 0;
    std::optional<SoundOutput::PlayWatch> sound; // with a real output only

    // Worker only: the next pipeline's number; news of earlier ones is
    // dropped from here on.
    int NextLeg()
    {
        std::lock_guard lock(mutex);
        ended = false;
        return ++leg;
    }

    bool Closed()
    {
        std::lock_guard lock(mutex);
        return !open;
    }

    bool Ended()
    {
        std::lock_guard lock(mutex);
        return ended;
    }

    // Worker only, after a rewind: the pipeline plays again.
    void Resumed()
    {
        std::lock_guard lock(mutex);
        ended = false;
    }

    // From pipeline `from`: heard only while it is the play's current one.
    void Post(int from, Event event, const QString& problem = {}, bool audible = false)
    {
        std::lock_guard lock(mutex);
        if (!open || from != leg)
            return;
        ended = ended || event == Event::Ended;
        Runtime::PostFromAnyThread(
            [box = shared_from_this(), event, problem, audible] { box->Deliver(event, problem, audible); });
    }

    // Leaves the newest picture and asks the owner to take it, once until it
    // has.
    void PostFrame(int from, QImage newest)
    {
        std::lock_guard lock(mutex);
        if (!open || from != leg)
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

    void Ended() override { box_->Post(number_, Event::Ended); }
    void Failed(const QString& problem) override { box_->Post(number_, Event::Failed, problem); }
    void Prerolled() override
    {
        if (resumeAt_ < 0 || resumed_.exchange(true))
            return;
        MediaEngine::RunFromMediaThread([box = box_, leg = number_, at = resumeAt_](MediaBackend* backend) {
            PlayFromWhereItStood(backend, box, leg, at);
        });
    }
    void AudioFailed(const QString& problem) override
    {
        MediaEngine::RunFromMediaThread(
            [box = box_, leg = number_, problem](MediaBackend* backend) { GoOnSilently(backend, box, leg, problem); });
    }
    void Frame(QImage frame) override { box_->PostFrame(number_, std::move(frame)); }

private:
    Box box_;
    const int number_;
    const std::int64_t resumeAt_;
    std::atomic<bool> resumed_{false};
};

void Watch(MediaBackend* backend, const Box& box);

// One look on its way at most, at whichever pipeline is the play's current
// one by then.
void WatchLater(const Box& box)
{
    if (std::exchange(box->watched, true))
        return;
    MediaEngine::RunAfter(kWatchInterval, [box](MediaBackend* backend) {
        box->watched = false;
        Watch(backend, box);
    });
}

// On the worker: a new pipeline for the play, which from now on is the one
// heard. False when none could be built (the owner is told).
bool BuildLeg(MediaBackend* backend, const Box& box, std::int64_t resumeAt)
{
    const int number = box->NextLeg();
    box->streamingStoppedSince.reset();
    box->lastStep = {};
    box->pipeline = backend->Build(box->request, std::make_shared<Leg>(box, number, resumeAt));
    if (!box->pipeline) {
        box->Post(number, Event::Failed, QStringLiteral("cannot be played (no media decoders could be started)"));
        return false;
    }
    const bool audible = !box->request.audioOutput.empty();
    if (audible)
        box->sound.emplace(Clock::now());
    else
        box->sound.reset();
    box->Post(number, Event::Built, {}, audible);
    return true;
}

// On the worker: starts the play's current pipeline. One with a real
// output that no thread could be had for never starts here: the play goes
// on without sound (the missing thread was reported).
void Start(MediaBackend* backend, const Box& box)
{
    MediaPipeline* pipeline = box->pipeline;
    box->lastStep = MediaEngine::Steer(backend, pipeline, {}, [backend, pipeline] {
        std::this_thread::sleep_for(std::chrono::milliseconds(g_startHoldMs));
        backend->Play(pipeline);
    });
    if (!box->lastStep.valid()) {
        GoOnSilently(backend, box, box->leg, {});
        return;
    }
    WatchLater(box);
}

// On the worker: builds the play's pipeline and starts it. A play whose
// playback let go of it before the worker came to it, or while it waited
// for the audio verdict, is not built at all; a sound with nowhere to be
// heard ends at once.
void BuildAndPlay(MediaBackend* backend, const Box& box)
{
    if (!backend) {
        box->Post(box->leg, Event::Failed);
        return;
    }
    if (box->Closed())
        return;
    box->request.audioOutput = SoundOutput::ForNewPipeline();
    if (box->Closed())
        return;
    if (box->needsSound && box->request.audioOutput.empty()) {
        box->Post(box->leg, Event::Ended);
        return;
    }
    if (BuildLeg(backend, box, -1))
        Start(backend, box);
}

// On the worker: stops the play's pipeline, away from the worker when it
// has a real output, once its last step has returned. Nothing is heard of
// it from here on.
void LetGo(MediaBackend* backend, const Box& box)
{
    box->NextLeg();
    MediaPipeline* pipeline = std::exchange(box->pipeline, nullptr);
    if (!pipeline)
        return;
    // With no thread to stop an audible one on, it is left as it is (the
    // fault was reported): better a sound played out than a stuck worker.
    MediaEngine::Steer(backend, pipeline, box->lastStep, [backend, pipeline] { backend->Discard(pipeline); });
    box->lastStep = {};
}

// On the worker: the play's sound output failed or stopped answering (or
// no thread could be had to start it on: `problem` is then empty, and the
// player has heard of it). The play goes on from where it stood, as it
// would have played with no sound output at all: a sound ends, a movie
// goes on silently on a new pipeline. A play that already ended stays so.
// The old pipeline is stopped away from the worker; if its sound server
// never answers, that stop never ends, and holds up nothing.
void GoOnSilently(MediaBackend* backend, const Box& box, int leg, const QString& problem)
{
    if (!backend || leg != box->leg || !box->pipeline || box->request.audioOutput.empty())
        return;
    const PipelineLook look = backend->Look(box->pipeline);
    if (look.ended || box->Ended())
        return;
    if (problem.isEmpty())
        SoundOutput::Off();
    else
        SoundOutput::Failed(problem);
    const std::int64_t position = look.position >= 0 ? look.position : box->position;
    LetGo(backend, box);
    box->request.audioOutput.clear();
    if (box->Closed())
        return;
    // A sound, or a play with nothing left but its sound's play-out, ends.
    if (box->needsSound || look.streamsEnded) {
        box->Post(box->leg, Event::Ended);
        return;
    }
    const bool fromStart = position <= 0;
    if (!BuildLeg(backend, box, fromStart ? -1 : position))
        return;
    if (fromStart) {
        Start(backend, box);
        return;
    }
    backend->Pause(box->pipeline); // plays from `position` once prerolled (see Leg)
    WatchLater(box);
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

// On the worker, every little while, for one play: a play whose stream
// stopped before anything played fails; one whose sound is held while its
// output is found stuck goes on without it (SoundOutput). Decided from the
// pipeline's own state over a stretch of time, never from one glance in
// the middle of its preroll.
void Watch(MediaBackend* backend, const Box& box)
{
    if (!backend || !box->pipeline || box->Closed())
        return;
    const int leg = box->leg;
    const PipelineLook look = backend->Look(box->pipeline);
    if (look.position >= 0)
        box->position = look.position;

    const bool stopped = !look.playing && !look.ended && look.streamingStopped;
    if (HeldFor(box->streamingStoppedSince, stopped, kStreamStallLimit)) {
        box->Post(leg, Event::Failed, QStringLiteral("cannot be played (its stream stopped before anything played)"));
        return;
    }
    if (box->sound && look.audioOutputGone) {
        // Silent already: the play goes on as it is.
        SoundOutput::Failed(QStringLiteral("it went away"));
        box->sound.reset();
    }
    if (box->sound && box->sound->MustGoSilent(backend, look)) {
        GoOnSilently(backend, box, leg, QStringLiteral("it stopped answering"));
        return;
    }
    // A silent play under way, or one at its end, has nothing left to watch.
    const bool watching = !look.ended && (box->sound || !look.playing);
    if (watching)
        WatchLater(box);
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

void Playback::HoldStartsForTests(int ms) { g_startHoldMs = ms; }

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
        if (backend)
            LetGo(backend, box);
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
        MediaPipeline* pipeline = box->pipeline;
        if (!backend || !pipeline)
            return;
        box->Resumed();
        // A flushing seek waits on the sound output, like a start.
        box->lastStep =
            MediaEngine::Steer(backend, pipeline, box->lastStep, [backend, pipeline] { backend->Rewind(pipeline); });
        WatchLater(box);
    });
}

void Playback::Reset()
{
    Retire();
    finished_ = false;
}
