#include "media_engine.h"

#include <QTimer>

#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace MediaEngine {
namespace {

std::atomic<Audio> g_audio{Audio::Unknown};
std::once_flag g_startOnce;
// Read outside the once-only start too (a test choosing its audio output).
std::atomic<bool> g_started{false};

std::mutex g_sinkMutex;
std::string g_sinkDescription = "autoaudiosink";

bool FactoryIs(GstElement* element, const char* name)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory && std::string(GST_OBJECT_NAME(factory)) == name;
}

std::string SinkDescription()
{
    std::lock_guard lock(g_sinkMutex);
    return g_sinkDescription;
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

// Work on threads of their own still running. Leaving the process while
// one loads a plug-in can bring GLib down, so the exit waits for them a
// little; a check stuck on a server that never answers is only sleeping
// and is left be.
std::mutex g_checkMutex;
std::condition_variable g_checkDone;
int g_checksRunning = 0;

void AwaitChecksAtExit()
{
    std::unique_lock lock(g_checkMutex);
    g_checkDone.wait_for(lock, std::chrono::seconds(2), [] { return g_checksRunning == 0; });
}

// Runs work on a thread of its own that the process's exit waits for a
// little (see above).
void RunOnThreadOfItsOwn(std::function<void()> work)
{
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(AwaitChecksAtExit); });
    {
        std::lock_guard lock(g_checkMutex);
        ++g_checksRunning;
    }
    std::thread([work = std::move(work)] {
        work();
        std::lock_guard lock(g_checkMutex);
        --g_checksRunning;
        g_checkDone.notify_all();
    }).detach();
}

// Opens the audio output once, on a thread of its own. A sound server that
// accepts a connection and never answers blocks this thread for good, and
// only this thread: the game just goes on without sound.
void CheckAudioOutput()
{
    RunOnThreadOfItsOwn([] {
        bool usable = false;
        if (GstElement* sink = MakeAudioSink()) {
            const bool opened = gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
            usable = opened && !FellBackToFakeOutput(sink);
            gst_element_set_state(sink, GST_STATE_NULL);
            gst_object_unref(sink);
        }
        g_audio = usable ? Audio::Usable : Audio::Unusable;
    });
}

} // namespace

bool Start()
{
    std::call_once(g_startOnce, [] {
        GError* error = nullptr;
        g_started = gst_init_check(nullptr, nullptr, &error);
        if (error)
            g_error_free(error);
        if (g_started)
            CheckAudioOutput();
        else
            g_audio = Audio::Unusable;
    });
    return g_started;
}

void StartInBackground(int delayMs)
{
    // The delay keeps the loading of plug-ins away from the first paint.
    QTimer::singleShot(delayMs, [] { RunOnThreadOfItsOwn([] { Start(); }); });
}

Audio AudioOutput() { return g_audio; }

void RunAside(std::function<void()> work) { RunOnThreadOfItsOwn(std::move(work)); }

GstElement* MakeAudioSink()
{
    GError* error = nullptr;
    GstElement* sink = gst_parse_bin_from_description(SinkDescription().c_str(), TRUE, &error);
    if (error) {
        g_error_free(error);
        if (sink)
            gst_object_unref(sink);
        return nullptr;
    }
    return GST_ELEMENT(gst_object_ref_sink(sink));
}

void SetAudioOutputForTests(const char* description)
{
    {
        std::lock_guard lock(g_sinkMutex);
        g_sinkDescription = description;
    }
    if (g_started) {
        g_audio = Audio::Unknown;
        CheckAudioOutput();
    }
}

} // namespace MediaEngine
