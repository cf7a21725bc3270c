// The media module: movies and sounds on GStreamer, behind MediaBackend.
// Built as a library of its own that the program opens at run time.

#include "media_backend.h"

#include "platform/thread_crossing.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <string>

namespace {

using Events = std::shared_ptr<PipelineEvents>;

// What the media libraries' threads are handed (a bus handler's or a
// sink's context) is made on the worker and let go of wherever the
// pipeline stops. Their threads come from a pool, and their starts and
// stops are ordered by locks the thread sanitizer cannot see: each use is
// marked as taking the context up and handing it back.
void ForgetEvents(gpointer data)
{
    ThreadCrossing::Acquire(data);
    delete static_cast<Events*>(data);
}

// What the bus handler needs to tell the audio output's failures from the
// play's own. Lives as long as the pipeline's bus handler.
struct BusContext {
    Events events;
    GstElement* audio = nullptr;        // not held: the pipeline holds it
    std::atomic<bool>* ended = nullptr; // the pipeline's, which outlives its bus
    std::atomic<bool> audioFailed{false};
    // Where each call of the handler marks its end. Calls from two
    // streaming threads may overlap, so one call's end is not marked as
    // coming before the next call: only the context's release takes it up.
    char callEnded = 0;
};

// Lets go of a context whose every call marks its end on `callEnded`: all
// of those calls, and the context's making, come before.
template <class Context>
void ForgetCalledContext(gpointer data)
{
    auto* context = static_cast<Context*>(data);
    ThreadCrossing::Acquire(&context->callEnded);
    ThreadCrossing::Acquire(data);
    delete context;
}

// How long a probe of the audio output waits for its end before it gives
// up; the media engine has long decided by then. A healthy output is
// through in moments.
constexpr GstClockTime kProbeGiveUp = 10 * GST_SECOND;

// A few milliseconds of silence into `sink`, which the pipeline takes over;
// nothing when the elements cannot be had.
GstElement* MakeProbe(GstElement* sink)
{
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("audiotestsrc", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    if (!pipeline || !source || !convert || !resample) {
        for (GstElement* element : {pipeline, source, convert, resample})
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        gst_object_unref(sink);
        return nullptr;
    }
    g_object_set(source, "wave", 4 /* silence */, "num-buffers", 3, "samplesperbuffer", 256, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, sink, nullptr);
    gst_object_unref(sink); // the pipeline holds it now
    if (!gst_element_link_many(source, convert, resample, sink, nullptr)) {
        gst_object_unref(gst_object_ref_sink(pipeline));
        return nullptr;
    }
    return GST_ELEMENT(gst_object_ref_sink(pipeline));
}

// What a probe of the audio output hands the streaming threads: made on
// the thread that probes, called on theirs, let go where the probe stops.
// As with a bus handler's context, each call marks its end on a token of
// its own that only the release takes up.
struct StepContext {
    std::function<void()> stepped;
    char callEnded = 0;
};

// Calls the probe's function for everything that passes into its output.
GstPadProbeReturn Stepped(GstPad*, GstPadProbeInfo*, gpointer data)
{
    ThreadCrossing::Acquire(data);
    auto* context = static_cast<StepContext*>(data);
    context->stepped();
    ThreadCrossing::Release(&context->callEnded);
    return GST_PAD_PROBE_OK;
}

void NoteSteps(GstElement* sink, std::function<void()> stepped)
{
    if (GstPad* pad = gst_element_get_static_pad(sink, "sink")) {
        const auto types = GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST
                                           | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM);
        auto* context = new StepContext{std::move(stepped)};
        ThreadCrossing::Release(context);
        gst_pad_add_probe(pad, types, Stepped, context, ForgetCalledContext<StepContext>);
        gst_object_unref(pad);
    }
}

// Counted on the streaming threads as a stream passes into its output.
struct StreamTraffic {
    std::atomic<std::uint64_t> taken{0};
    std::atomic<bool> ended{false};
};

} // namespace

struct MediaPipeline {
    GstElement* playbin = nullptr;
    GstElement* audio = nullptr; // the real audio output, held; or nothing
    StreamTraffic traffic;
    std::atomic<bool> ended{false};
    // With pictures: what has passed into their output.
    bool video = false;
    StreamTraffic videoTraffic;
};

namespace {

bool FactoryIs(GstElement* element, const char* name)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory && std::string(GST_OBJECT_NAME(factory)) == name;
}

// The automatic sink settles for a fake one when no real output opens; a
// fake output is no output for the game.
bool FellBackToFakeOutput(GstElement* sink)
{
    if (!GST_IS_BIN(sink))
        return false;
    bool fake = false;
    GstIterator* children = gst_bin_iterate_recurse(GST_BIN(sink));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(children, &item) == GST_ITERATOR_OK) {
        auto* child = GST_ELEMENT(g_value_get_object(&item));
        GstObject* parent = gst_object_get_parent(GST_OBJECT(child));
        if (parent) {
            fake = fake || (FactoryIs(child, "fakesink") && FactoryIs(GST_ELEMENT(parent), "autoaudiosink"));
            gst_object_unref(parent);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(children);
    return fake;
}

// A new audio output element (floating reference sunk: the caller owns
// it), or nothing.
GstElement* MakeAudioSink(const std::string& description)
{
    GError* error = nullptr;
    GstElement* sink = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
    if (error) {
        g_error_free(error);
        if (sink)
            gst_object_unref(sink);
        return nullptr;
    }
    return GST_ELEMENT(gst_object_ref_sink(sink));
}

QString ErrorText(GstMessage* message)
{
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    if (error)
        g_error_free(error);
    return text;
}

bool ComesFrom(GstMessage* message, GstElement* element)
{
    GstObject* source = GST_MESSAGE_SRC(message);
    return element && source
           && (source == GST_OBJECT(element) || gst_object_has_as_ancestor(source, GST_OBJECT(element)));
}

// An error from inside the audio output costs the play its sound only. The
// errors its loss then causes upstream (a stream that stops for want of
// its sink) are no fault of the file's.
void OnError(BusContext& context, GstMessage* message)
{
    if (ComesFrom(message, context.audio)) {
        if (!context.audioFailed.exchange(true))
            context.events->AudioFailed(ErrorText(message));
        return;
    }
    if (!context.audioFailed)
        context.events->Failed(QStringLiteral("cannot be played (%1)").arg(ErrorText(message)));
}

// Called on whichever thread posts the message; never waits.
GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data)
{
    ThreadCrossing::Acquire(data);
    BusContext& context = *static_cast<BusContext*>(data);
    PipelineEvents& events = *context.events;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        *context.ended = true;
        events.Ended();
        break;
    case GST_MESSAGE_ERROR:
        OnError(context, message);
        break;
    case GST_MESSAGE_ASYNC_DONE:
        events.Prerolled();
        break;
    default:
        break;
    }
    // A dropped message is the handler's to let go of; it holds its sender.
    gst_message_unref(message);
    ThreadCrossing::Release(&context.callEnded);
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

// Streaming thread.
GstFlowReturn OnNewSample(GstAppSink* sink, gpointer data)
{
    ThreadCrossing::Acquire(data);
    if (GstSample* sample = gst_app_sink_pull_sample(sink)) {
        QImage frame = ImageOf(sample);
        gst_sample_unref(sample);
        if (!frame.isNull())
            (*static_cast<Events*>(data))->Frame(std::move(frame));
    }
    ThreadCrossing::Release(data);
    return GST_FLOW_OK;
}

GstElement* MakeVideoSink(const Events& events)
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
    auto* context = new Events(events);
    ThreadCrossing::Release(context);
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, context, ForgetEvents);
    return sink;
}

GstPadProbeReturn CountTaken(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto& traffic = *static_cast<StreamTraffic*>(data);
    if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM)
        && GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_EOS)
        traffic.ended = true;
    ++traffic.taken;
    return GST_PAD_PROBE_OK;
}

// Watches what passes into an output; `traffic` outlives it.
void WatchTraffic(GstElement* sink, StreamTraffic& traffic)
{
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    if (!pad)
        return;
    const auto types = GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST
                                       | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM);
    gst_pad_add_probe(pad, types, CountTaken, &traffic, nullptr);
    gst_object_unref(pad);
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

class GstBackend final : public MediaBackend {
public:
    bool Start() override
    {
        GError* error = nullptr;
        const bool started = gst_init_check(nullptr, nullptr, &error);
        if (error)
            g_error_free(error);
        return started;
    }

    bool AudioOutputPlays(const std::string& audioOutput, std::function<void()> stepped) override
    {
        GstElement* sink = MakeAudioSink(audioOutput);
        if (!sink)
            return false;
        NoteSteps(sink, stepped);
        GstElement* probe = MakeProbe(sink);
        if (!probe)
            return false;
        stepped();
        const GstStateChangeReturn started = gst_element_set_state(probe, GST_STATE_PLAYING);
        stepped();
        bool reachedEnd = false;
        if (started != GST_STATE_CHANGE_FAILURE) {
            GstBus* bus = gst_element_get_bus(probe);
            GstMessage* message =
                gst_bus_timed_pop_filtered(bus, kProbeGiveUp, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
            reachedEnd = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
            if (message)
                gst_message_unref(message);
            gst_object_unref(bus);
        }
        const bool real = reachedEnd && !FellBackToFakeOutput(sink);
        gst_element_set_state(probe, GST_STATE_NULL);
        gst_object_unref(probe);
        return real;
    }

    MediaPipeline* Build(const PipelineRequest& request, std::shared_ptr<PipelineEvents> events) override
    {
        GstElement* playbin = gst_element_factory_make("playbin", nullptr);
        if (!playbin)
            return nullptr;
        gst_object_ref_sink(playbin);
        auto* pipeline = new MediaPipeline;
        pipeline->playbin = playbin;
        std::string flags = request.video ? "video" : "";
        if (request.video) {
            if (GstElement* sink = MakeVideoSink(events)) {
                WatchTraffic(sink, pipeline->videoTraffic);
                g_object_set(playbin, "video-sink", sink, nullptr);
                pipeline->video = true;
            }
        }
        // Even with its sound left out, playbin tries the system's audio
        // outputs on its streaming threads, and one that never answers would
        // hang them and every later stop. An output that goes nowhere keeps
        // it from that when no real one is known to answer.
        GstElement* audio = request.audioOutput.empty() ? nullptr : MakeAudioSink(request.audioOutput);
        if (audio) {
            g_object_set(playbin, "audio-sink", audio, nullptr);
            WatchTraffic(audio, pipeline->traffic);
            pipeline->audio = audio;
            flags += flags.empty() ? "audio+soft-volume" : "+audio+soft-volume";
        } else if (GstElement* silent = gst_element_factory_make("fakesink", nullptr)) {
            g_object_set(playbin, "audio-sink", silent, nullptr);
        }
        gst_util_set_object_arg(G_OBJECT(playbin), "flags", flags.empty() ? "0" : flags.c_str());
        g_object_set(playbin, "uri", request.uri.constData(), nullptr);
        auto* context = new BusContext;
        context->events = std::move(events);
        context->audio = audio;
        context->ended = &pipeline->ended;
        ThreadCrossing::Release(context);
        GstBus* bus = gst_element_get_bus(playbin);
        gst_bus_set_sync_handler(bus, OnBusMessage, context, ForgetCalledContext<BusContext>);
        gst_object_unref(bus);
        return pipeline;
    }

    void Play(MediaPipeline* pipeline) override { gst_element_set_state(pipeline->playbin, GST_STATE_PLAYING); }

    void Pause(MediaPipeline* pipeline) override { gst_element_set_state(pipeline->playbin, GST_STATE_PAUSED); }

    void PlayFrom(MediaPipeline* pipeline, std::int64_t position) override
    {
        // Accurate, not to the nearest key frame: a countdown must go on
        // from the very second it stood at.
        if (position > 0)
            gst_element_seek_simple(pipeline->playbin, GST_FORMAT_TIME,
                                    GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), position);
        gst_element_set_state(pipeline->playbin, GST_STATE_PLAYING);
    }

    void Rewind(MediaPipeline* pipeline) override
    {
        pipeline->ended = false;
        gst_element_seek_simple(pipeline->playbin, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
    }

    // While a decoder is being tried, the decoding bin keeps that decoder's
    // errors to itself; a demuxer that fails at once, on its own thread, can
    // lose its error there (seen with MP4s cut off after their header, now
    // and then, on a busy machine) and the play never starts nor fails.
    // What is left is plain to see: every streaming task has stopped short.
    // A slow but sound file always has one still working.
    PipelineLook Look(MediaPipeline* pipeline) override
    {
        PipelineLook look;
        GstState current = GST_STATE_NULL;
        GstState pending = GST_STATE_VOID_PENDING;
        const GstStateChangeReturn state = gst_element_get_state(pipeline->playbin, &current, &pending, 0);
        look.playing = state == GST_STATE_CHANGE_SUCCESS && current == GST_STATE_PLAYING && !pipeline->ended;
        (void)pending;
        int running = 0;
        int paused = 0;
        CountTasks(pipeline->playbin, running, paused);
        look.streamingStopped = running == 0 && paused > 0;
        // A position query waits for a state change under way, and one held
        // up by a stuck sound server never ends.
        gint64 position = -1;
        if (state == GST_STATE_CHANGE_SUCCESS
            && gst_element_query_position(pipeline->playbin, GST_FORMAT_TIME, &position))
            look.position = position;
        look.ended = pipeline->ended;
        if (pipeline->audio) {
            const StreamTraffic& traffic = pipeline->traffic;
            look.audioTaken = traffic.taken;
            look.audioEnded = traffic.ended;
            look.streamsEnded = look.audioEnded && (!pipeline->video || pipeline->videoTraffic.ended);
            look.audioOutputGone = FellBackToFakeOutput(pipeline->audio);
        }
        return look;
    }

    bool Audible(MediaPipeline* pipeline) override { return pipeline->audio != nullptr; }

    void Discard(MediaPipeline* pipeline) override
    {
        gst_element_set_state(pipeline->playbin, GST_STATE_NULL);
        gst_object_unref(pipeline->playbin);
        if (pipeline->audio)
            gst_object_unref(pipeline->audio);
        delete pipeline;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) int KezMediaBackendInterfaceVersion()
{
    return kMediaBackendInterfaceVersion;
}

extern "C" __attribute__((visibility("default"))) MediaBackend* KezMediaBackend()
{
    static GstBackend backend;
    return &backend;
}
