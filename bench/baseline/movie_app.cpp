// kez-baseline-movie: the least a Qt program can do to show the game's
// movies: a bare window, and a plain playbin whose video goes into an appsink
// and is painted by the window. No Qt Multimedia and nothing of the game.
//
//   kez-baseline-movie            plays the countdown movie for about a
//                                 second, then prints its peak resident set
//                                 (the game's peak is set against it);
//   kez-baseline-movie --switch N N times: the countdown plays until its
//                                 first frame is shown, then the playbin is
//                                 given a clip (READY, new uri, PLAYING), as
//                                 an answer click does; prints the median,
//                                 p90 and max of that;
//   ... --switch N --fresh        the same, but the clip gets a new playbin
//                                 and the old one is stopped on a thread of
//                                 its own, so the user-interface thread never
//                                 waits for the streaming threads to join.

#include "bench/bench_support.h"
#include "driver/process_status.h"
#include "driver/wait.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

QString Media(const QString& file)
{
    // bin/ sits beside Resources/, as for the game.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../Resources/") + file);
}

// The window's content: the latest frame, scaled into its rectangle.
class MovieView : public QWidget {
public:
    MovieView() { setFixedSize(480, 360); }

    int FramesShown() const { return framesShown_; }
    void ForgetFrames() { framesShown_ = 0; }

    // From the streaming thread: keeps the frame and asks the user-interface
    // thread to show it, once for however many frames came in between.
    void Offer(QImage frame)
    {
        {
            QMutexLocker lock(&mutex_);
            latest_ = std::move(frame);
        }
        if (!showQueued_.exchange(true))
            QMetaObject::invokeMethod(
                this, [this] { ShowLatest(); }, Qt::QueuedConnection);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.drawImage(rect(), shown_);
    }

private:
    void ShowLatest()
    {
        showQueued_ = false;
        QMutexLocker lock(&mutex_);
        shown_ = latest_;
        ++framesShown_;
        update();
    }

    QMutex mutex_;
    QImage latest_;
    QImage shown_;
    std::atomic<bool> showQueued_{false};
    int framesShown_ = 0;
};

// One playbin, video into an appsink in a raw format QImage takes as it is.
class Playbin {
public:
    explicit Playbin(MovieView* view) : view_(view)
    {
        playbin_ = gst_element_factory_make("playbin", nullptr);
        GstElement* sink = gst_element_factory_make("appsink", nullptr);
        if (!playbin_ || !sink)
            qFatal("kez-baseline-movie: playbin or appsink missing");
        const char* format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "BGRx" : "xRGB";
        GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, format, nullptr);
        g_object_set(sink, "caps", caps, "max-buffers", 1, "drop", TRUE, nullptr);
        gst_caps_unref(caps);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &Playbin::OnSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        g_object_set(playbin_, "video-sink", sink, nullptr);

        // Qt's event loop runs GLib's main context, so a bus watch is served there.
        GstBus* bus = gst_element_get_bus(playbin_);
        gst_bus_add_watch(bus, &Playbin::OnBusMessage, nullptr);
        gst_object_unref(bus);
    }

    ~Playbin()
    {
        Retire();
        gst_element_set_state(playbin_, GST_STATE_NULL);
        gst_object_unref(playbin_);
    }

    // Shows and reports nothing more; stopping may then happen on any thread.
    void Retire()
    {
        if (retired_.exchange(true))
            return;
        GstBus* bus = gst_element_get_bus(playbin_);
        gst_bus_remove_watch(bus);
        gst_object_unref(bus);
    }

    // What the game's player does when given a movie while another plays.
    void Play(const QString& path)
    {
        view_->ForgetFrames();
        gst_element_set_state(playbin_, GST_STATE_READY);
        g_object_set(playbin_, "uri", QUrl::fromLocalFile(path).toEncoded().constData(), nullptr);
        gst_element_set_state(playbin_, GST_STATE_PLAYING);
    }

private:
    static GstFlowReturn OnSample(GstAppSink* sink, gpointer self)
    {
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_EOS;
        GstVideoInfo info;
        GstVideoFrame frame;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample))
            && gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
            const QImage view(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                              GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                              GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
            // A deep copy: the buffer goes back to the decoder right after.
            auto* playbin = static_cast<Playbin*>(self);
            if (!playbin->retired_)
                playbin->view_->Offer(view.copy());
            gst_video_frame_unmap(&frame);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    static gboolean OnBusMessage(GstBus*, GstMessage* message, gpointer)
    {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            std::fprintf(stderr, "kez-baseline-movie: %s\n", error ? error->message : "error");
            g_clear_error(&error);
            QCoreApplication::exit(1);
        }
        return G_SOURCE_CONTINUE;
    }

    MovieView* view_;
    GstElement* playbin_ = nullptr;
    std::atomic<bool> retired_{false};
};

// Stops a playbin away from the user-interface thread.
std::thread StopElsewhere(std::unique_ptr<Playbin> playbin)
{
    playbin->Retire();
    return std::thread([old = std::move(playbin)]() mutable { old.reset(); });
}

bool WaitForFirstFrame(const MovieView& view)
{
    return Driver::WaitFor([&view] { return view.FramesShown() > 0; }, 5000);
}

const QString kCountdown = QStringLiteral("TwentySecondTimer.mp4");

int PlayForASecond(QApplication& app, MovieView& view, Playbin& playbin)
{
    QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(2); });
    playbin.Play(Media(kCountdown));
    if (!WaitForFirstFrame(view))
        return 2;
    QTimer::singleShot(1000, &app, [] { QCoreApplication::quit(); });
    const int status = app.exec();
    bench::Emit("frames", view.FramesShown());
    bench::Emit("vmhwm_kib", Driver::PeakResidentKiB());
    bench::Emit("vmrss_kib", Driver::ResidentKiB());
    return status;
}

int SwitchToClips(MovieView& view, std::unique_ptr<Playbin>& playbin, int rounds, bool fresh)
{
    std::vector<long long> ns;
    std::vector<std::thread> stopping;
    for (int i = 0; i < rounds; ++i) {
        playbin->Play(Media(kCountdown));
        if (!WaitForFirstFrame(view))
            return 1;
        const QString clip =
            i % 2 ? QStringLiteral("w%1.mp4").arg(1 + i % 37) : QStringLiteral("c%1.mp4").arg(1 + i % 16);
        QElapsedTimer timer;
        timer.start();
        if (fresh) {
            auto next = std::make_unique<Playbin>(&view);
            next->Play(Media(clip));
            stopping.push_back(StopElsewhere(std::exchange(playbin, std::move(next))));
        } else {
            playbin->Play(Media(clip));
        }
        ns.push_back(timer.nsecsElapsed());
        // Let the clip start, as the player sees it do before the next level.
        WaitForFirstFrame(view);
    }
    for (std::thread& t : stopping)
        t.join();
    std::sort(ns.begin(), ns.end());
    bench::Emit("switch_median_us", ns[ns.size() / 2] / 1000);
    bench::Emit("switch_p90_us", ns[(ns.size() * 9 + 9) / 10 - 1] / 1000);
    bench::Emit("switch_max_us", ns.back() / 1000);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    gst_init(&argc, &argv);
    MovieView view;
    view.setWindowTitle(QStringLiteral("kez-baseline-movie"));
    view.show();
    auto playbin = std::make_unique<Playbin>(&view);
    if (argc >= 3 && std::strcmp(argv[1], "--switch") == 0) {
        const bool fresh = argc == 4 && std::strcmp(argv[3], "--fresh") == 0;
        return SwitchToClips(view, playbin, std::max(1, std::atoi(argv[2])), fresh);
    }
    return PlayForASecond(app, view, *playbin);
}
