// kez-baseline-movie: a bare Qt program that plays one movie through the
// same back end the game uses (QMediaPlayer with an audio output into a
// QVideoSink) for about a second, then prints its peak resident set. The
// game's peak after all ten levels is set against this.

#include "../bench_support.h"

#include <QApplication>
#include <QAudioOutput>
#include <QDir>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString movie = QDir(QCoreApplication::applicationDirPath())
                              .filePath(QStringLiteral("../Resources/TwentySecondTimer.mp4"));

    QMediaPlayer player;
    QAudioOutput audio;
    QVideoSink sink;
    player.setAudioOutput(&audio);
    player.setVideoOutput(&sink);

    int frames = 0;
    bool started = false;
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &app, [&](const QVideoFrame& frame) {
        // Touch every frame as the game's player does when it paints one.
        if (frame.isValid() && !frame.toImage().isNull())
            ++frames;
        if (!started) {
            started = true;
            QTimer::singleShot(1000, &app, [] { QCoreApplication::quit(); });
        }
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &app, [&](QMediaPlayer::Error, const QString& text) {
        std::fprintf(stderr, "kez-baseline-movie: %s\n", qPrintable(text));
        QCoreApplication::exit(1);
    });
    QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(2); });

    player.setSource(QUrl::fromLocalFile(movie));
    player.play();
    const int status = app.exec();
    bench::Emit("frames", frames);
    bench::Emit("vmhwm_kib", bench::PeakRssKiB());
    bench::Emit("vmrss_kib", bench::RssKiB());
    return status;
}
