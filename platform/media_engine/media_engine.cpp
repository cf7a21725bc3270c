#include "media_engine.h"

#include "media_backend.h"
#include "media_worker.h"
#include "platform/folder_item.h"
#include "platform/media_faults.h"
#include "platform/runtime.h"

#include <QFile>
#include <QTimer>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace MediaEngine {
namespace {

using Clock = std::chrono::steady_clock;

// How long after the audio check began a new pipeline may wait for its
// verdict. The check takes a few tens of milliseconds on a warm machine and
// several hundred on a cold first run; a sound server that never answers
// costs plays started in that moment no more than this delay.
constexpr auto kAudioVerdictWait = std::chrono::milliseconds(2000);

enum class State { NotTried, Started, Unavailable };

std::atomic<State> g_state{State::NotTried};
// Set once, on the worker, before g_state says Started.
MediaBackend* g_backend = nullptr;

std::atomic<Audio> g_audio{Audio::Unknown};
// Guards what the audio check shares with the worker and with tests.
std::mutex g_audioMutex;
std::condition_variable g_audioKnown;
Clock::time_point g_checkBegan;
int g_checkGeneration = 0;
std::string g_sinkDescription = "autoaudiosink";
std::chrono::milliseconds g_checkHold{0};

// How long the run's end waits for media work under way: a stop on a
// healthy machine takes a few milliseconds; one on a sound server that
// never answers never ends, and the player must not wait for it.
constexpr auto kFinishGrace = std::chrono::milliseconds(250);

// Worked out on the user-interface thread before the worker first needs it:
// the worker asks nothing of Qt's application object.
QByteArray g_modulePath;

// What escapes work on the worker or beside it is an error like any other.
void ReportWorkerFault(const char* what)
{
    Runtime::PostFromAnyThread([what = QString::fromLocal8Bit(what)] { Runtime::ReportUnhandled(what); });
}

// The module lies in lib/ beside the folder that holds the real executable,
// as Resources/ does. Faults of the worker are reported from then on.
void Prepare()
{
    if (!g_modulePath.isEmpty())
        return;
    MediaWorker::SetFaultHandler(&ReportWorkerFault);
    const Ref<FolderItem> application = FolderItem::ApplicationFolder();
    const QByteArray folder = application ? application->FileSystemPath() + '/' : QByteArray();
    g_modulePath = folder + "lib/" KEZ_MEDIA_MODULE_NAME;
}

// The player hears of it once: from now on every movie ends at once and
// every sound is skipped.
void ReportUnavailable(const QByteArray& where, const QString& problem)
{
    Runtime::PostFromAnyThread([where, problem] { MediaFaults::Report(QFile::decodeName(where), problem); });
}

void ReportCannotLoad(const QByteArray& path, const QString& why)
{
    ReportUnavailable(
        path, QStringLiteral("movies and sounds cannot be played (the media module cannot be loaded: %1)").arg(why));
}

MediaBackend* LoadBackend(const QByteArray& path)
{
    // Never closed: pictures it decoded live on in the windows.
    void* module = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        ReportCannotLoad(path, QString::fromLocal8Bit(why ? why : "unknown reason"));
        return nullptr;
    }
    // A module of another build may expect other calls: it is never called.
    auto version = reinterpret_cast<MediaBackendVersion>(::dlsym(module, KEZ_MEDIA_BACKEND_VERSION));
    auto entry = reinterpret_cast<MediaBackendEntry>(::dlsym(module, KEZ_MEDIA_BACKEND_ENTRY));
    if (!version || !entry || version() != kMediaBackendInterfaceVersion) {
        ReportCannotLoad(path, QStringLiteral("it was built for another version of the game"));
        return nullptr;
    }
    MediaBackend* backend = entry();
    if (!backend->Start()) {
        ReportUnavailable(path, QStringLiteral("movies and sounds cannot be played (the media libraries cannot "
                                               "be started)"));
        return nullptr;
    }
    return backend;
}

void SetAudio(int generation, Audio audio)
{
    std::lock_guard lock(g_audioMutex);
    if (generation != g_checkGeneration)
        return;
    g_audio = audio;
    g_audioKnown.notify_all();
}

// No sound for the rest of the run; a check still under way no longer
// counts.
void AudioUnusableFromNowOn()
{
    std::lock_guard lock(g_audioMutex);
    ++g_checkGeneration;
    g_audio = Audio::Unusable;
    g_audioKnown.notify_all();
}

// The media stack is off for the run: nothing will ever be built.
void GoUnavailable()
{
    g_state = State::Unavailable;
    AudioUnusableFromNowOn();
}

// Opens the audio output once, off the worker. A sound server that accepts
// a connection and never answers blocks that thread for good, and only that
// thread: the game just goes on without sound.
void CheckAudioOutput()
{
    std::string description;
    std::chrono::milliseconds hold;
    int generation;
    {
        std::lock_guard lock(g_audioMutex);
        g_audio = Audio::Unknown;
        g_checkBegan = Clock::now();
        generation = ++g_checkGeneration;
        description = g_sinkDescription;
        hold = g_checkHold;
    }
    const bool running = MediaWorker::RunAside([description, hold, generation] {
        std::this_thread::sleep_for(hold);
        SetAudio(generation, g_backend->AudioOutputWorks(description) ? Audio::Usable : Audio::Unusable);
    });
    // With no thread to check it on, no sound is known to work.
    if (!running)
        SetAudio(generation, Audio::Unusable);
}

// On the worker only.
MediaBackend* EnsureStarted(const QByteArray& modulePath)
{
    if (g_state == State::NotTried) {
        g_backend = LoadBackend(modulePath);
        if (g_backend) {
            g_state = State::Started;
            CheckAudioOutput();
        } else {
            GoUnavailable();
        }
    }
    return g_backend;
}

// On the user-interface thread: hands work to the worker, with what the
// worker needs to know beforehand. When the worker cannot run, the media
// stack goes off for the run and the work learns so at once, here.
void Hand(std::function<void(MediaBackend*)> work)
{
    Prepare();
    if (MediaWorker::Post([work, path = g_modulePath] { work(EnsureStarted(path)); }))
        return;
    if (g_state == State::NotTried)
        GoUnavailable();
    work(nullptr);
}

} // namespace

bool Start()
{
    if (g_state == State::NotTried) {
        auto started = std::make_shared<std::promise<void>>();
        Hand([started](MediaBackend*) { started->set_value(); });
        started->get_future().wait();
    }
    return g_state == State::Started;
}

void StartInBackground(int delayMs)
{
    // The delay keeps the loading of the media libraries away from the
    // first paint.
    QTimer::singleShot(delayMs, [] { Hand([](MediaBackend*) {}); });
}

Audio AudioOutput() { return g_audio; }

bool Unavailable() { return g_state == State::Unavailable; }

void Run(std::function<void(MediaBackend*)> work) { Hand(std::move(work)); }

void RunFromMediaThread(std::function<void(MediaBackend*)> work)
{
    MediaWorker::Post([work = std::move(work)] { work(g_backend); });
}

void RunAfter(std::chrono::milliseconds delay, std::function<void(MediaBackend*)> work)
{
    MediaWorker::PostAfter(delay, [work = std::move(work)] { work(g_backend); });
}

std::string AudioOutputForNewPipeline()
{
    std::unique_lock lock(g_audioMutex);
    g_audioKnown.wait_until(lock, g_checkBegan + kAudioVerdictWait, [] { return g_audio != Audio::Unknown; });
    return g_audio == Audio::Usable ? g_sinkDescription : std::string();
}

std::shared_future<void> Play(MediaBackend* backend, MediaPipeline* pipeline)
{
    auto started = std::make_shared<std::promise<void>>();
    std::shared_future<void> future = started->get_future().share();
    const auto play = [backend, pipeline, started] {
        backend->Play(pipeline);
        started->set_value();
    };
    if (!backend->Audible(pipeline) || !MediaWorker::RunAside(play))
        play();
    return future;
}

void Discard(MediaBackend* backend, MediaPipeline* pipeline, std::shared_future<void> started)
{
    // A silent pipeline touches no sound server: stopping it takes moments.
    // An audible one with no thread to stop it on is left as it is (the
    // fault was reported): better a sound played out than a stuck worker.
    if (backend->Audible(pipeline)) {
        MediaWorker::RunAside([backend, pipeline, started] {
            if (started.valid())
                started.wait();
            backend->Discard(pipeline);
        });
    } else {
        backend->Discard(pipeline);
    }
}

void AudioOutputFailed(const QString& problem)
{
    AudioUnusableFromNowOn();
    // Said once per run: MediaFaults keeps count.
    Runtime::PostFromAnyThread([problem] { MediaFaults::ReportSoundOutput(problem); });
}

bool Finish() { return MediaWorker::Drain(kFinishGrace); }

void SetAudioOutputForTests(const char* description, bool checkAgain)
{
    {
        std::lock_guard lock(g_audioMutex);
        g_sinkDescription = description;
    }
    if (checkAgain && g_state == State::Started)
        CheckAudioOutput();
}

void HoldAudioCheckForTests(int ms)
{
    std::lock_guard lock(g_audioMutex);
    g_checkHold = std::chrono::milliseconds(ms);
}

} // namespace MediaEngine
