#pragma once

// What the media module gives the rest of the game: pipelines behind plain
// calls, so that nothing outside the module includes or links the media
// libraries. The program opens the module itself once the first screen is
// up (MediaEngine), which keeps those libraries out of its start-up.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The version of the interface below. The program refuses a module built
// with another one: a module left over from another build of the game is
// reported as one that cannot be loaded, never called.
#ifndef KEZ_MEDIA_BACKEND_INTERFACE
#define KEZ_MEDIA_BACKEND_INTERFACE 3
#endif
constexpr int kMediaBackendInterfaceVersion = KEZ_MEDIA_BACKEND_INTERFACE;

// What a pipeline's streaming threads have to say. Called on those threads:
// an implementation hands the news on and never waits.
class PipelineEvents {
public:
    virtual ~PipelineEvents() = default;
    virtual void Ended() = 0;
    virtual void Failed(const QString& problem) = 0;
    virtual void Prerolled() = 0;
    // The audio output failed (an error from inside it, such as a sound
    // server that went away); the rest of the play is sound.
    virtual void AudioFailed(const QString& problem) = 0;
    // The newest picture; it keeps its decoded buffer for as long as it lives.
    virtual void Frame(QImage frame) = 0;
};

struct MediaPipeline;

struct PipelineRequest {
    bool video = false;
    // Where the sound goes, as a pipeline description; empty: nowhere.
    std::string audioOutput;
    QByteArray uri;
};

// A look at a play as it stands, taken without waiting for anything.
struct PipelineLook {
    // Prerolled and asked to play, and not yet at its end.
    bool playing = false;
    // At its end.
    bool ended = false;
    // Every streaming task has stopped short of playing: the play will
    // neither start nor fail by itself.
    bool streamingStopped = false;
    // Where the play stands, in nanoseconds; negative when unknown.
    std::int64_t position = -1;
    // With a real audio output: what it has taken in so far (buffers and
    // stream events; nothing while the play has no sound in it), and
    // whether its stream has ended.
    std::uint64_t audioTaken = 0;
    bool audioEnded = false;
    // Every stream of the play has passed its end into its output: only
    // the outputs' play-out is left before the play ends.
    bool streamsEnded = false;
    // The automatic audio output found no real one to open and settled for
    // one that goes nowhere: the sound server went away.
    bool audioOutputGone = false;
};

// Every call may wait on the media libraries' threads: the caller is the
// media worker or a thread beside it (see MediaWorker), never the
// user-interface thread.
class MediaBackend {
public:
    // Starts the media libraries; false when they cannot be had.
    virtual bool Start() = 0;
    // Plays a few milliseconds of silence through a new audio output of the
    // kind the description names, and says whether it reached its end on a
    // real one. `stepped` is called, on any thread, at each step it takes
    // (built, started, each piece taken in by the output, the end): a slow
    // machine takes them slowly, a stuck output not at all. A sound server
    // that never answers blocks here for good.
    virtual bool AudioOutputPlays(const std::string& audioOutput, std::function<void()> stepped) = 0;
    // A pipeline ready to play, or nothing.
    virtual MediaPipeline* Build(const PipelineRequest& request, std::shared_ptr<PipelineEvents> events) = 0;
    virtual void Play(MediaPipeline* pipeline) = 0;
    // Prerolls without playing, for a play that goes on from a position.
    virtual void Pause(MediaPipeline* pipeline) = 0;
    // Once prerolled: moves to `position` (nanoseconds) and plays.
    virtual void PlayFrom(MediaPipeline* pipeline, std::int64_t position) = 0;
    virtual void Rewind(MediaPipeline* pipeline) = 0;
    virtual PipelineLook Look(MediaPipeline* pipeline) = 0;
    // Whether the pipeline sends its sound to a real audio output, whose
    // stop may then block for good on a stuck sound server.
    virtual bool Audible(MediaPipeline* pipeline) = 0;
    // Stops the pipeline and lets go of it. May block for good on a stuck
    // device when it is audible: call it where that holds up nothing else.
    virtual void Discard(MediaPipeline* pipeline) = 0;

protected:
    ~MediaBackend() = default;
};

// The module's exported functions: the version of the interface it was
// built with, and the backend itself.
#define KEZ_MEDIA_BACKEND_VERSION "KezMediaBackendInterfaceVersion"
using MediaBackendVersion = int (*)();
#define KEZ_MEDIA_BACKEND_ENTRY "KezMediaBackend"
using MediaBackendEntry = MediaBackend* (*)();
