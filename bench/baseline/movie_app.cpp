// kez-baseline-movie: a bare Qt program on the movie back end the game uses
// (QMediaPlayer with an audio output into a QVideoSink).
//
//   kez-baseline-movie            plays the countdown movie for about a
//                                 second, then prints its peak resident set
//                                 (the game's peak is set against it);
//   kez-baseline-movie --switch N N times: a new player plays the countdown
//                                 until its first frame, then is given a clip
//                                 and told to play, as an answer click does;
//                                 prints the median, p90 and max of that.

#include "../bench_support.h"

#include <QApplication>
#include <QAudioOutput>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

QUrl Media(const QString& file)
{
    // bin/ sits beside Resources/, as for the game.
    return QUrl::fromLocalFile(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../Resources/") + file));
}

struct Player {
    Player()
    {
        player.setAudioOutput(&audio);
        player.setVideoOutput(&sink);
    }
    QVideoSink sink;
    QAudioOutput audio;
    QMediaPlayer player;  // last: it goes first
};

int PlayForASecond(QApplication& app)
{
    Player p;
    int frames = 0;
    bool started = false;
    QObject::connect(&p.sink, &QVideoSink::videoFrameChanged, &app, [&](const QVideoFrame& frame) {
        // Touch every frame as the game's player does when it paints one.
        if (frame.isValid() && !frame.toImage().isNull())
            ++frames;
        if (!started) {
            started = true;
            QTimer::singleShot(1000, &app, [] { QCoreApplication::quit(); });
        }
    });
    QObject::connect(&p.player, &QMediaPlayer::errorOccurred, &app, [](QMediaPlayer::Error, const QString& text) {
        std::fprintf(stderr, "kez-baseline-movie: %s\n", qPrintable(text));
        QCoreApplication::exit(1);
    });
    QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(2); });

    p.player.setSource(Media(QStringLiteral("TwentySecondTimer.mp4")));
    p.player.play();
    const int status = app.exec();
    bench::Emit("frames", frames);
    bench::Emit("vmhwm_kib", bench::PeakRssKiB());
    bench::Emit("vmrss_kib", bench::RssKiB());
    return status;
}

bool WaitForFirstFrame(QVideoSink& sink)
{
    QEventLoop loop;
    bool shown = false;
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &loop, [&](const QVideoFrame& frame) {
        if (frame.isValid()) {
            shown = true;
            loop.quit();
        }
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return shown;
}

int SwitchToClips(int rounds)
{
    std::vector<long long> ns;
    for (int i = 0; i < rounds; ++i) {
        auto p = std::make_unique<Player>();
        p->player.setSource(Media(QStringLiteral("TwentySecondTimer.mp4")));
        p->player.play();
        if (!WaitForFirstFrame(p->sink))
            return 1;
        const QString clip = i % 2 ? QStringLiteral("w%1.mp4").arg(1 + i % 37) : QStringLiteral("c%1.mp4").arg(1 + i % 16);
        QElapsedTimer timer;
        timer.start();
        p->player.setSource(Media(clip));
        p->player.play();
        ns.push_back(timer.nsecsElapsed());
    }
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
    if (argc == 3 && std::strcmp(argv[1], "--switch") == 0)
        return SwitchToClips(std::max(1, std::atoi(argv[2])));
    return PlayForASecond(app);
}
