#pragma once

// What the media module gives the rest of the game: pipelines behind plain
// calls, so that nothing outside the module includes or links the media
// libraries. The program opens the module itself once the first screen is
// up (MediaEngine), which keeps those libraries out of its start-up.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <string>

// What a pipeline's streaming threads have to say. Called on those threads:
// an implementation hands the news on and never waits.
class PipelineEvents {
public:
    virtual ~PipelineEvents() = default;
    virtual void Ended() = 0;
    virtual void Failed(const QString& problem) = 0;
    virtual void Prerolled() = 0;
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

// Every call may wait on the media libraries' threads: the caller is the
// media worker or a thread beside it (see MediaWorker), never the
// user-interface thread.
class MediaBackend {
public:
    // Starts the media libraries; false when they cannot be had.
    virtual bool Start() = 0;
    // Opens the audio output the description names and says whether it is
    // a real one. A sound server that never answers blocks here for good.
    virtual bool AudioOutputWorks(const std::string& audioOutput) = 0;
    // A pipeline ready to play, or nothing.
    virtual MediaPipeline* Build(const PipelineRequest& request, std::shared_ptr<PipelineEvents> events) = 0;
    virtual void Play(MediaPipeline* pipeline) = 0;
    virtual void Rewind(MediaPipeline* pipeline) = 0;
    // Every streaming task has stopped short of playing: the play will
    // neither start nor fail by itself.
    virtual bool StreamingHasStopped(MediaPipeline* pipeline) = 0;
    // Stops the pipeline and lets go of it. May block for good on a stuck
    // device: call it where that holds up nothing else.
    virtual void Discard(MediaPipeline* pipeline) = 0;

protected:
    ~MediaBackend() = default;
};

// The module's one exported function.
#define KEZ_MEDIA_BACKEND_ENTRY "KezMediaBackend"
using MediaBackendEntry = MediaBackend* (*)();
