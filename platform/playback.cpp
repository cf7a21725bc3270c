#include "playback.h"

#include "media_engine.h"

#include <QFile>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <mutex>

namespace {

// playbin's flags (GstPlayFlags is not in a public header).
constexpr guint kPlayVideo = 1 << 0;
constexpr guint kPlayAudio = 1 << 1;
constexpr guint kSoftVolume = 1 << 4;

enum class Event { Ended, Failed, Prerolled };

// How often a play that has not started yet is looked at (see
// StreamingHasStopped).
constexpr int kStallCheckMs = 250;

int g_live = 0;

} // namespace

// What GStreamer's threads leave for the owner. Shared with the bus handler
// and the video sink, so it outlives the playback while a call is on its way.
struct Playback::Mailbox {
    std::mutex mutex;
    QObject* owner = nullptr; // nothing once its pipeline is retired
    QImage frame;             // the newest picture, not yet taken
    bool framePosted = false; // a call to take it is on its way

    // User-interface thread only.
    bool alive = true;
    Handlers handlers;
};

namespace {

using Box = std::shared_ptr<Playback::Mailbox>;

void ForgetBox(gpointer data) { delete static_cast<Box*>(data); }

// Runs on the owner's thread.
void Deliver(const Box& box, Event event, const QString& problem)
{
    if (!box->alive)
        return;
    const Playback::Handlers& on = box->handlers;
    if (event == Event::Ended && on.ended)
        on.ended();
    else if (event == Event::Failed && on.failed)
        on.failed(problem);
    else if (event == Event::Prerolled && on.prerolled)
        on.prerolled();
}

void Post(const Box& box, Event event, const QString& problem = {})
{
    std::lock_guard lock(box->mutex);
    if (!box->owner)
        return;
    QMetaObject::invokeMethod(
        box->owner, [box, event, problem] { Deliver(box, event, problem); }, Qt::QueuedConnection);
}

QString ProblemOf(GstMessage* message)
{
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    if (error)
        g_error_free(error);
    return QStringLiteral("cannot be played (%1)").arg(text);
}

// Called on whichever thread posts the message; never waits for the owner.
GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data)
{
    const Box& box = *static_cast<Box*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        Post(box, Event::Ended);
        break;
    case GST_MESSAGE_ERROR:
        Post(box, Event::Failed, ProblemOf(message));
        break;
    case GST_MESSAGE_ASYNC_DONE:
        Post(box, Event::Prerolled);
        break;
    default:
        break;
    }
    // A dropped message is the handler's to let go of; it holds its sender.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// The mapped picture stays with the image that shows it: no copy.
QImage ImageOf(GstSample* sample)
{
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)))
        return {};
    auto* mapped = new GstVideoFrame;
    if (!gst_video_frame_map(mapped, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
        delete mapped;
        return {};
    }
    return QImage(
        static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(mapped, 0)), GST_VIDEO_FRAME_WIDTH(mapped),
        GST_VIDEO_FRAME_HEIGHT(mapped), GST_VIDEO_FRAME_PLANE_STRIDE(mapped, 0), QImage::Format_RGB32,
        [](void* frame) {
            gst_video_frame_unmap(static_cast<GstVideoFrame*>(frame));
            delete static_cast<GstVideoFrame*>(frame);
        },
        mapped);
}

void TakeFrame(const Box& box)
{
    QImage frame;
    {
        std::lock_guard lock(box->mutex);
        box->framePosted = false;
        frame = std::move(box->frame);
        box->frame = QImage();
    }
    if (box->alive && !frame.isNull() && box->handlers.frame)
        box->handlers.frame(frame);
}

// Streaming thread: leaves the newest picture and asks the owner to take it,
// once until it has.
GstFlowReturn OnNewSample(GstAppSink* sink, gpointer data)
{
    const Box& box = *static_cast<Box*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    QImage frame = ImageOf(sample);
    gst_sample_unref(sample);
    std::lock_guard lock(box->mutex);
    if (!box->owner)
        return GST_FLOW_OK;
    box->frame = std::move(frame);
    if (!box->framePosted) {
        box->framePosted = true;
        QMetaObject::invokeMethod(
            box->owner, [box] { TakeFrame(box); }, Qt::QueuedConnection);
    }
    return GST_FLOW_OK;
}

// Counts the streaming tasks of every pad in the pipeline by state.
void CountTasks(GstElement* pipeline, int& running, int& paused)
{
    GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue element = G_VALUE_INIT;
    for (bool done = false; !done;) {
        switch (gst_iterator_next(elements, &element)) {
        case GST_ITERATOR_OK: {
            GstIterator* pads = gst_element_iterate_pads(GST_ELEMENT(g_value_get_object(&element)));
            GValue pad = G_VALUE_INIT;
            while (gst_iterator_next(pads, &pad) == GST_ITERATOR_OK) {
                const GstTaskState state = gst_pad_get_task_state(GST_PAD(g_value_get_object(&pad)));
                running += state == GST_TASK_STARTED;
                paused += state == GST_TASK_PAUSED;
                g_value_reset(&pad);
            }
            g_value_unset(&pad);
            gst_iterator_free(pads);
            g_value_reset(&element);
            break;
        }
        case GST_ITERATOR_RESYNC:
            gst_iterator_resync(elements);
            running = paused = 0;
            break;
        default:
            done = true;
        }
    }
    g_value_unset(&element);
    gst_iterator_free(elements);
}

// While a decoder is being tried, the decoding bin keeps that decoder's
// errors to itself; a demuxer that fails at once, on its own thread, can
// lose its error there (seen with MP4s cut off after their header, now and
// then, on a busy machine) and the play never starts nor fails. What is
// left is plain to see: every streaming task has stopped short. A slow
// but sound file always has one still working, however long it takes.
bool StreamingHasStopped(GstElement* pipeline)
{
    int running = 0;
    int paused = 0;
    CountTasks(pipeline, running, paused);
    return running == 0 && paused > 0;
}

GstElement* MakeVideoSink(const Box& box)
{
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!sink)
        return nullptr;
    // Four bytes a pixel, blue first: what QImage::Format_RGB32 holds.
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    g_object_set(sink, "caps", caps, "max-buffers", 1u, "drop", TRUE, "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks = {};
    callbacks.new_sample = OnNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new Box(box), ForgetBox);
    return sink;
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
    stallCheck_.setInterval(kStallCheckMs);
    QObject::connect(&stallCheck_, &QTimer::timeout, owner, [this] { CheckForStall(); });
    if (MediaEngine::Start())
        Build();
    valid_ = pipeline_ != nullptr;
}

Playback::~Playback()
{
    --g_live;
    Retire();
}

int Playback::LiveCount() { return g_live; }

void Playback::Build()
{
    mailbox_ = std::make_shared<Mailbox>();
    mailbox_->owner = owner_;
    mailbox_->handlers = handlers_;
    used_ = false;
    pipeline_ = gst_element_factory_make("playbin", nullptr);
    if (!pipeline_)
        return;
    gst_object_ref_sink(pipeline_);
    guint flags = kind_ == Kind::Movie ? kPlayVideo : 0;
    if (kind_ == Kind::Movie) {
        if (GstElement* sink = MakeVideoSink(mailbox_))
            g_object_set(pipeline_, "video-sink", sink, nullptr);
    }
    // Even with its sound left out, playbin tries the system's audio outputs
    // on its streaming threads, and one that never answers would hang them
    // and every later stop. An output that goes nowhere keeps it from that
    // until a real one is known to answer.
    GstElement* audio =
        MediaEngine::AudioOutput() == MediaEngine::Audio::Usable ? MediaEngine::MakeAudioSink() : nullptr;
    if (audio) {
        g_object_set(pipeline_, "audio-sink", audio, nullptr);
        gst_object_unref(audio);
        flags |= kPlayAudio | kSoftVolume;
    } else if (GstElement* silent = gst_element_factory_make("fakesink", nullptr)) {
        g_object_set(pipeline_, "audio-sink", silent, nullptr);
    }
    g_object_set(pipeline_, "flags", flags, nullptr);
    if (!uri_.isEmpty())
        g_object_set(pipeline_, "uri", uri_.constData(), nullptr);
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, OnBusMessage, new Box(mailbox_), ForgetBox);
    gst_object_unref(bus);
}

void Playback::Retire()
{
    if (!pipeline_)
        return;
    {
        std::lock_guard lock(mailbox_->mutex);
        mailbox_->owner = nullptr;
        mailbox_->frame = QImage();
    }
    mailbox_->alive = false;
    // Stopping waits for the streaming threads to wind down: no wait for
    // the player, so it happens on a thread of its own.
    GstElement* old = std::exchange(pipeline_, nullptr);
    MediaEngine::RunAside([old] {
        gst_element_set_state(old, GST_STATE_NULL);
        gst_object_unref(old);
    });
}

void Playback::Load(const QString& path)
{
    if (!valid_)
        return;
    gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    uri_ = uri ? QByteArray(uri) : QByteArray();
    g_free(uri);
    if (pipeline_ && !used_)
        g_object_set(pipeline_, "uri", uri_.constData(), nullptr);
    else
        Reset();
    finished_ = false;
    prerolled_ = false;
    stallCheck_.stop();
}

void Playback::Play()
{
    if (!valid_)
        return;
    if (finished_)
        Reset();
    if (!pipeline_)
        Build();
    if (!pipeline_)
        return;
    used_ = true;
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    if (!prerolled_)
        stallCheck_.start();
}

void Playback::CheckForStall()
{
    if (!pipeline_ || !StreamingHasStopped(pipeline_))
        return;
    stallCheck_.stop();
    Post(mailbox_, Event::Failed, QStringLiteral("cannot be played (its stream stopped before anything played)"));
}

void Playback::Rewind()
{
    if (pipeline_)
        gst_element_seek_simple(pipeline_, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                                0);
}

void Playback::Reset()
{
    Retire();
    finished_ = false;
    prerolled_ = false;
    stallCheck_.stop();
}
