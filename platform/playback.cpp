#include "playback.h"

#include "media_backend.h"
#include "media_engine.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <mutex>

namespace {

enum class Event { Ended, Failed, Prerolled, Built };

// How often a play that has not started yet is looked at (see
// MediaBackend::StreamingHasStopped).
constexpr int kStallCheckMs = 250;

int g_live = 0;

} // namespace

// What the worker and the media libraries' threads leave for the owner.
// Shared with the pipeline, so it outlives the playback while news is on
// its way.
struct Playback::Mailbox final : PipelineEvents, std::enable_shared_from_this<Mailbox> {
    Mailbox(QObject* owner, Reactions handlers) : owner(owner), handlers(std::move(handlers)) {}

    std::mutex mutex;
    QObject* owner = nullptr; // nothing once its playback let go of it
    QImage frame;             // the newest picture, not yet taken
    bool framePosted = false; // a call to take it is on its way

    // User-interface thread only.
    bool alive = true;
    Reactions handlers;

    // Worker only: nothing until built, and again once handed to be stopped.
    MediaPipeline* pipeline = nullptr;

    void Ended() override { Post(Event::Ended); }
    void Failed(const QString& problem) override { Post(Event::Failed, problem); }
    void Prerolled() override { Post(Event::Prerolled); }

    // Leaves the newest picture and asks the owner to take it, once until it
    // has.
    void Frame(QImage newest) override
    {
        std::lock_guard lock(mutex);
        if (!owner)
            return;
        frame = std::move(newest);
        if (framePosted)
            return;
        framePosted = true;
        QMetaObject::invokeMethod(
            owner, [box = shared_from_this()] { box->TakeFrame(); }, Qt::QueuedConnection);
    }

    void Post(Event event, const QString& problem = {}, bool audible = false)
    {
        std::lock_guard lock(mutex);
        if (!owner)
            return;
        QMetaObject::invokeMethod(
            owner, [box = shared_from_this(), event, problem, audible] { box->Deliver(event, problem, audible); },
            Qt::QueuedConnection);
    }

    bool Closed()
    {
        std::lock_guard lock(mutex);
        return owner == nullptr;
    }

    // User-interface thread: no news from here on.
    void Close()
    {
        {
            std::lock_guard lock(mutex);
            owner = nullptr;
            frame = QImage();
        }
        alive = false;
    }

private:
    // Runs on the owner's thread.
    void Deliver(Event event, const QString& problem, bool audible)
    {
        if (!alive)
            return;
        if (event == Event::Ended && handlers.ended)
            handlers.ended();
        else if (event == Event::Failed && handlers.failed)
            handlers.failed(problem);
        else if (event == Event::Prerolled && handlers.prerolled)
            handlers.prerolled();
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

// On the worker: builds the play's pipeline and starts it. A play whose
// playback let go of it before the worker came to it is not built at all;
// a sound with nowhere to be heard ends at once.
void BuildAndPlay(MediaBackend* backend, const Box& box, PipelineRequest request, bool needsSound)
{
    if (!backend) {
        box->Failed({});
        return;
    }
    if (box->Closed())
        return;
    request.audioOutput = MediaEngine::AudioOutputForNewPipeline();
    if (needsSound && request.audioOutput.empty()) {
        box->Ended();
        return;
    }
    box->pipeline = backend->Build(request, box);
    if (!box->pipeline) {
        box->Failed(QStringLiteral("cannot be played (no media decoders could be started)"));
        return;
    }
    box->Post(Event::Built, {}, !request.audioOutput.empty());
    backend->Play(box->pipeline);
}

} // namespace

Playback::Playback(Kind kind, QObject* owner, Handlers handlers) : kind_(kind), owner_(owner)
{
    ++g_live;
    // A play that ended or failed starts afresh when played again.
    handlers_.ended = [this, ended = std::move(handlers.ended)] {
        finished_ = true;
        stallCheck_.stop();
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
    handlers_.prerolled = [this] {
        prerolled_ = true;
        stallCheck_.stop();
    };
    handlers_.built = [this](bool audible) { hasSound_ = audible; };
    stallCheck_.setInterval(kStallCheckMs);
    QObject::connect(&stallCheck_, &QTimer::timeout, owner, [this] { CheckForStall(); });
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
    auto box = std::make_shared<Mailbox>(owner_, handlers_);
    mailbox_ = box;
    PipelineRequest request;
    request.video = kind_ == Kind::Movie;
    request.uri = uri_;
    const bool needsSound = kind_ == Kind::Sound;
    MediaEngine::Run(
        [box, request, needsSound](MediaBackend* backend) { BuildAndPlay(backend, box, request, needsSound); });
}

void Playback::Retire()
{
    if (!mailbox_)
        return;
    mailbox_->Close();
    hasSound_ = false;
    MediaEngine::Run([box = std::move(mailbox_)](MediaBackend*) {
        if (box->pipeline)
            MediaEngine::Discard(std::exchange(box->pipeline, nullptr));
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
    if (!prerolled_)
        stallCheck_.start();
}

void Playback::CheckForStall()
{
    if (!mailbox_)
        return;
    MediaEngine::Run([box = mailbox_](MediaBackend* backend) {
        if (box->pipeline && backend->StreamingHasStopped(box->pipeline))
            box->Failed(QStringLiteral("cannot be played (its stream stopped before anything played)"));
    });
}

void Playback::Rewind()
{
    if (!mailbox_)
        return;
    MediaEngine::Run([box = mailbox_](MediaBackend* backend) {
        if (box->pipeline)
            backend->Rewind(box->pipeline);
    });
}

void Playback::Reset()
{
    Retire();
    finished_ = false;
    prerolled_ = false;
    stallCheck_.stop();
}
