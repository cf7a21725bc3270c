#include "movie_catalogue.h"

#include "tools/movie_writer.h"
#include "tools/movies/clip_styles.h"
#include "tools/movies/scenes.h"
#include "tools/sound/tone_synth.h"
#include "tools/sound/tunes.h"

#include <cmath>

namespace {

constexpr int kCountdownSteps = 20;

int FrameCount(double seconds)
{
    return int(std::lround(seconds * MovieWriter::kFramesPerSecond));
}

MediaItem MovieItem(const QString &ffmpeg, const QString &name, double seconds,
                    MovieWriter::FramePainter paintFrame, Tunes::Notes notes)
{
    return {name + QStringLiteral(".mp4"), QStringLiteral("movie %1 %2 s").arg(name).arg(seconds),
            FrameCount(seconds),
            [=](const QString &path) {
                return MovieWriter::WriteMovie(ffmpeg, path, seconds, paintFrame,
                                               ToneSynth::Render(notes, seconds));
            }};
}

MediaItem ClipItem(const QString &ffmpeg, const QString &name, const ClipStyles::ClipStyle &style, double seconds,
                   Tunes::Notes notes)
{
    return MovieItem(ffmpeg, name, seconds,
                     [style, seconds](QPainter &painter, double t) { Scenes::PaintClip(painter, style, t, seconds); },
                     std::move(notes));
}

MediaItem SadMusicItem(const QString &ffmpeg, double seconds)
{
    return {QStringLiteral("sadmusic.mp3"), QStringLiteral("sad tune %1 s").arg(seconds), FrameCount(seconds),
            [=](const QString &path) {
                return MovieWriter::WriteMp3(ffmpeg, path, ToneSynth::Render(Tunes::SadTune(seconds), seconds));
            }};
}

} // namespace

MovieLengths MovieLengths::Game()
{
    return {20.0, 2.8, 6.0, 4.0};
}

MovieLengths MovieLengths::Fixture()
{
    return {1.0, 0.3, 0.5, 0.3};
}

std::vector<MediaItem> MovieItems(const QString &ffmpeg, const MovieLengths &lengths)
{
    std::vector<MediaItem> items;
    const double countdown = lengths.countdown;
    items.push_back(MovieItem(
        ffmpeg, QStringLiteral("TwentySecondTimer"), countdown,
        [countdown](QPainter &painter, double t) { Scenes::PaintCountdown(painter, t, countdown, kCountdownSteps); },
        Tunes::CountdownTicks(countdown, kCountdownSteps)));

    for (int n = 1; n <= ClipStyles::kCelebrationCount; ++n) {
        items.push_back(ClipItem(ffmpeg, QStringLiteral("c%1").arg(n), ClipStyles::Celebration(n), lengths.clip,
                                 Tunes::RisingJingle(n - 1, lengths.clip)));
    }
    for (int n = 1; n <= ClipStyles::kWrongCount; ++n) {
        items.push_back(ClipItem(ffmpeg, QStringLiteral("w%1").arg(n), ClipStyles::Wrong(n), lengths.clip,
                                 Tunes::FallingSound(n - 1, lengths.clip)));
    }

    const double finish = lengths.finish;
    items.push_back(MovieItem(
        ffmpeg, QStringLiteral("finish"), finish,
        [finish](QPainter &painter, double t) { Scenes::PaintFinish(painter, t, finish); },
        Tunes::Fanfare(finish)));
    items.push_back(SadMusicItem(ffmpeg, lengths.sadMusic));
    return items;
}
