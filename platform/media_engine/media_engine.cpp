#include "media_engine.h"

#include "media_backend.h"
#include "media_worker.h"
#include "platform/folder_item.h"
#include "platform/media_faults.h"
#include "platform/runtime.h"
#include "sound_output.h"

#include <QFile>
#include <QTimer>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

namespace MediaEngine {
namespace {

enum class State { NotTried, Started, Unavailable };

std::atomic<State> g_state{State::NotTried};
// Set once, on the worker, before g_state says Started.
MediaBackend* g_backend = nullptr;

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

// The media stack is off for the run: nothing will ever be built.
void GoUnavailable()
{
    g_state = State::Unavailable;
    SoundOutput::Off();
}

// On the worker only.
MediaBackend* EnsureStarted(const QByteArray& modulePath)
{
    if (g_state == State::NotTried) {
        g_backend = LoadBackend(modulePath);
        if (g_backend) {
            g_state = State::Started;
            SoundOutput::Check(g_backend);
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

// Says a step has returned however it ends: a later step never waits for
// good on one that threw.
struct StepReturned {
    std::shared_ptr<std::promise<void>> done;
    ~StepReturned() { done->set_value(); }
};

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

Audio AudioOutput() { return SoundOutput::Verdict(); }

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

std::shared_future<void> Steer(MediaBackend* backend, MediaPipeline* pipeline, std::shared_future<void> after,
                               std::function<void()> step)
{
    auto done = std::make_shared<std::promise<void>>();
    std::shared_future<void> future = done->get_future().share();
    auto take = [after, step = std::move(step), done] {
        const StepReturned returned{done};
        if (after.valid())
            after.wait();
        step();
    };
    if (!backend->Audible(pipeline)) {
        take();
        return future;
    }
    if (MediaWorker::RunAside(std::move(take)))
        return future;
    return {};
}

bool Finish() { return MediaWorker::Drain(kFinishGrace); }

void SetAudioOutputForTests(const char* description, bool checkAgain)
{
    SoundOutput::SetForTests(description);
    if (checkAgain && g_state == State::Started)
        SoundOutput::Check(g_backend);
}

void HoldAudioCheckForTests(int ms) { SoundOutput::HoldCheckForTests(std::chrono::milliseconds(ms)); }

} // namespace MediaEngine
