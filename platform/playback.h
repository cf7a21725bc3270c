#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

struct _GstElement;

// One media pipeline: a file decoded and played, its pictures handed over as
// images and its sound sent to the audio output when there is a usable one.
// GStreamer's threads never wait for the user-interface thread: they leave
// the newest picture and their messages in a mailbox and post a queued call
// to the owner. Everything below reaches the owner from its event loop, and
// never after the playback is gone or a newer file was loaded.
class Playback {
public:
    enum class Kind { Movie, Sound };

    struct Handlers {
        std::function<void()> ended;
        std::function<void(const QString& problem)> failed;
        std::function<void(const QImage& frame)> frame;
        // Playback's own: the play has started.
        std::function<void()> prerolled;
    };

    // Events go to `owner`'s thread and die with it.
    Playback(Kind kind, QObject* owner, Handlers handlers);
    ~Playback();

    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // False when the media stack cannot be had.
    bool IsValid() const { return valid_; }

    // Stops what plays and takes the file, from its start.
    void Load(const QString& path);
    void Play();
    // Back to the start, carrying on playing.
    void Rewind();
    // Stops and lets go of the decoders; Play starts the file afresh.
    void Reset();

    // Pipelines alive in the process, movies' and sounds' alike.
    static int LiveCount();

    struct Mailbox;

private:
    void Build();
    void Retire();
    void CheckForStall();

    Kind kind_;
    QObject* owner_;
    Handlers handlers_;
    QByteArray uri_;
    bool valid_ = false;
    // A pipeline serves one play: the next play gets a new one, and the
    // old one is stopped away from the user-interface thread.
    _GstElement* pipeline_ = nullptr;
    std::shared_ptr<Mailbox> mailbox_;
    bool used_ = false;
    bool finished_ = false;
    bool prerolled_ = false;
    // Looks at a play that has not started yet, until it has.
    QTimer stallCheck_;
};
