#include "media_engine.h"

#include "folder_item.h"
#include "media_backend.h"
#include "media_faults.h"
#include "media_worker.h"

#include <QCoreApplication>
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

// The module lies in lib/ beside the folder that holds the real executable,
// as Resources/ does.
QByteArray ModulePath()
{
    const Ref<FolderItem> application = FolderItem::ApplicationFolder();
    const QByteArray folder = application ? application->FileSystemPath() + '/' : QByteArray();
    return folder + "lib/" KEZ_MEDIA_MODULE_NAME;
}

// The player hears of it once: from now on every movie ends at once and
// every sound is skipped.
void ReportUnavailable(const QByteArray& where, const QString& problem)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app, [where, problem] { MediaFaults::Report(QFile::decodeName(where), problem); }, Qt::QueuedConnection);
}

MediaBackend* LoadBackend()
{
    const QByteArray path = ModulePath();
    // Never closed: pictures it decoded live on in the windows.
    void* module = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    auto entry = module ? reinterpret_cast<MediaBackendEntry>(::dlsym(module, KEZ_MEDIA_BACKEND_ENTRY)) : nullptr;
    if (!entry) {
        const char* why = ::dlerror();
        ReportUnavailable(path, QStringLiteral("movies and sounds cannot be played (the media module cannot be "
                                               "loaded: %1)")
                                    .arg(QString::fromLocal8Bit(why ? why : "no entry point")));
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
    MediaWorker::RunAside([description, hold, generation] {
        std::this_thread::sleep_for(hold);
        SetAudio(generation, g_backend->AudioOutputWorks(description) ? Audio::Usable : Audio::Unusable);
    });
}

// On the worker only.
MediaBackend* EnsureStarted()
{
    if (g_state == State::NotTried) {
        g_backend = LoadBackend();
        if (g_backend) {
            g_state = State::Started;
            CheckAudioOutput();
        } else {
            g_state = State::Unavailable;
            SetAudio(g_checkGeneration, Audio::Unusable);
        }
    }
    return g_backend;
}

} // namespace

bool Start()
{
    if (g_state == State::NotTried) {
        auto started = std::make_shared<std::promise<void>>();
        MediaWorker::Post([started] {
            EnsureStarted();
            started->set_value();
        });
        started->get_future().wait();
    }
    return g_state == State::Started;
}

void StartInBackground(int delayMs)
{
    // The delay keeps the loading of the media libraries away from the
    // first paint.
    QTimer::singleShot(delayMs, [] { MediaWorker::Post([] { EnsureStarted(); }); });
}

Audio AudioOutput() { return g_audio; }

bool Unavailable() { return g_state == State::Unavailable; }

void Run(std::function<void(MediaBackend*)> work)
{
    MediaWorker::Post([work = std::move(work)] { work(EnsureStarted()); });
}

std::string AudioOutputForNewPipeline()
{
    std::unique_lock lock(g_audioMutex);
    g_audioKnown.wait_until(lock, g_checkBegan + kAudioVerdictWait, [] { return g_audio != Audio::Unknown; });
    return g_audio == Audio::Usable ? g_sinkDescription : std::string();
}

void Discard(MediaPipeline* pipeline)
{
    MediaWorker::RunAside([pipeline] { g_backend->Discard(pipeline); });
}

void SetAudioOutputForTests(const char* description)
{
    {
        std::lock_guard lock(g_audioMutex);
        g_sinkDescription = description;
    }
    if (g_state == State::Started)
        CheckAudioOutput();
}

void HoldAudioCheckForTests(int ms)
{
    std::lock_guard lock(g_audioMutex);
    g_checkHold = std::chrono::milliseconds(ms);
}

} // namespace MediaEngine
