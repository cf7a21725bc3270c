#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

// One play of a media file at a time: its pictures handed over as images and
// its sound sent to the audio output when there is a usable one. The
// pipelines themselves live on the media worker (MediaEngine): this object
// only hands over what to do, so no call here waits for the media
// libraries. Their threads never wait for the user-interface thread either:
// they leave the newest picture and their news in a mailbox and post a call
// through the runtime (Runtime::PostFromAnyThread). Everything below
// reaches the owner from the event loop, through the runtime's error
// catcher, and never after the playback is gone or a newer file was loaded.
//
// The worker watches each play: one whose stream stopped before anything
// played fails, and one whose sound output fails or stops answering goes on
// without sound from where it stood (a sound then ends), as it would have
// played with no sound output at all.
class Playback {
public:
    enum class Kind { Movie, Sound };

    struct Handlers {
        std::function<void()> ended;
        // `problem` is empty when the media stack itself cannot be had:
        // MediaEngine has reported that once for every file.
        std::function<void(const QString& problem)> failed;
        std::function<void(const QImage& frame)> frame;
    };

    // The handlers run on the user-interface thread, never after the
    // playback is gone.
    Playback(Kind kind, Handlers handlers);
    ~Playback();

    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // False when the media stack is known to be out of reach. While it is
    // still starting, a play that then cannot be had fails instead.
    bool IsValid() const { return valid_; }

    // Stops what plays and takes the file, from its start.
    void Load(const QString& path);
    void Play();
    // Back to the start, carrying on playing.
    void Rewind();
    // Stops and lets go of the decoders; Play starts the file afresh.
    void Reset();

    // The play under way sends its sound to a real audio output; known once
    // its pipeline was built on the worker.
    bool HasSound() const { return hasSound_; }

    // Playbacks alive in the process, movies' and sounds' alike.
    static int LiveCount();

    // Tests of a slow machine: every play with a real audio output from now
    // on starts only this long after it was built.
    static void HoldStartsForTests(int ms);

    struct Mailbox;
    // The owner's handlers and Playback's own: the play's pipeline was built
    // with a real audio output or without one.
    struct Reactions : Handlers {
        std::function<void(bool audible)> built;
    };

private:
    void Begin();
    void Retire();

    Kind kind_;
    Reactions handlers_;
    QByteArray uri_;
    bool valid_ = false;
    // A pipeline serves one play, and a mailbox serves one pipeline: the
    // next play gets new ones, and the old pipeline is stopped away from the
    // user-interface thread and the worker alike.
    std::shared_ptr<Mailbox> mailbox_;
    bool finished_ = false;
    bool hasSound_ = false;
};
