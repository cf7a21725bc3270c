// The media module: movies and sounds on GStreamer, behind MediaBackend.
// Built as a library of its own that the program opens at run time.

#include "media_backend.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <string>

struct MediaPipeline {
    GstElement* playbin;
};

namespace {

// playbin's flags (GstPlayFlags is not in a public header).
constexpr guint kPlayVideo = 1 << 0;
constexpr guint kPlayAudio = 1 << 1;
constexpr guint kSoftVolume = 1 << 4;

using Events = std::shared_ptr<PipelineEvents>;

void ForgetEvents(gpointer data) { delete static_cast<Events*>(data); }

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

QString ProblemOf(GstMessage* message)
{
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    if (error)
        g_error_free(error);
    return QStringLiteral("cannot be played (%1)").arg(text);
}

// Called on whichever thread posts the message; never waits.
GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data)
{
    PipelineEvents& events = **static_cast<Events*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        events.Ended();
        break;
    case GST_MESSAGE_ERROR:
        events.Failed(ProblemOf(message));
        break;
    case GST_MESSAGE_ASYNC_DONE:
        events.Prerolled();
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

// Streaming thread.
GstFlowReturn OnNewSample(GstAppSink* sink, gpointer data)
{
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    QImage frame = ImageOf(sample);
    gst_sample_unref(sample);
    if (!frame.isNull())
        (*static_cast<Events*>(data))->Frame(std::move(frame));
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
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new Events(events), ForgetEvents);
    return sink;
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

    bool AudioOutputWorks(const std::string& audioOutput) override
    {
        GstElement* sink = MakeAudioSink(audioOutput);
        if (!sink)
            return false;
        const bool opened = gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
        const bool usable = opened && !FellBackToFakeOutput(sink);
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
        return usable;
    }

    MediaPipeline* Build(const PipelineRequest& request, std::shared_ptr<PipelineEvents> events) override
    {
        GstElement* playbin = gst_element_factory_make("playbin", nullptr);
        if (!playbin)
            return nullptr;
        gst_object_ref_sink(playbin);
        guint flags = request.video ? kPlayVideo : 0;
        if (request.video) {
            if (GstElement* sink = MakeVideoSink(events))
                g_object_set(playbin, "video-sink", sink, nullptr);
        }
        // Even with its sound left out, playbin tries the system's audio
        // outputs on its streaming threads, and one that never answers would
        // hang them and every later stop. An output that goes nowhere keeps
        // it from that when no real one is known to answer.
        GstElement* audio = request.audioOutput.empty() ? nullptr : MakeAudioSink(request.audioOutput);
        if (audio) {
            g_object_set(playbin, "audio-sink", audio, nullptr);
            gst_object_unref(audio);
            flags |= kPlayAudio | kSoftVolume;
        } else if (GstElement* silent = gst_element_factory_make("fakesink", nullptr)) {
            g_object_set(playbin, "audio-sink", silent, nullptr);
        }
        g_object_set(playbin, "flags", flags, "uri", request.uri.constData(), nullptr);
        GstBus* bus = gst_element_get_bus(playbin);
        gst_bus_set_sync_handler(bus, OnBusMessage, new Events(std::move(events)), ForgetEvents);
        gst_object_unref(bus);
        return new MediaPipeline{playbin};
    }

    void Play(MediaPipeline* pipeline) override { gst_element_set_state(pipeline->playbin, GST_STATE_PLAYING); }

    void Rewind(MediaPipeline* pipeline) override
    {
        gst_element_seek_simple(pipeline->playbin, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
    }

    // While a decoder is being tried, the decoding bin keeps that decoder's
    // errors to itself; a demuxer that fails at once, on its own thread, can
    // lose its error there (seen with MP4s cut off after their header, now
    // and then, on a busy machine) and the play never starts nor fails.
    // What is left is plain to see: every streaming task has stopped short.
    // A slow but sound file always has one still working.
    bool StreamingHasStopped(MediaPipeline* pipeline) override
    {
        int running = 0;
        int paused = 0;
        CountTasks(pipeline->playbin, running, paused);
        return running == 0 && paused > 0;
    }

    void Discard(MediaPipeline* pipeline) override
    {
        gst_element_set_state(pipeline->playbin, GST_STATE_NULL);
        gst_object_unref(pipeline->playbin);
        delete pipeline;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) MediaBackend* KezMediaBackend()
{
    static GstBackend backend;
    return &backend;
}
