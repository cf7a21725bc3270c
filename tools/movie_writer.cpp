#include "movie_writer.h"

#include "tools/ffmpeg_process.h"
#include "tools/sound/tone_synth.h"
#include "tools/sound/wav_file.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryFile>

#include <cmath>

namespace MovieWriter {
namespace {

// Same input, same bytes: no time stamps, no encoder version strings.
const QStringList kReproducibleOutput = {
    QStringLiteral("-map_metadata"), QStringLiteral("-1"),
    QStringLiteral("-fflags"), QStringLiteral("+bitexact"),
    QStringLiteral("-flags:v"), QStringLiteral("+bitexact"),
    QStringLiteral("-flags:a"), QStringLiteral("+bitexact")};

QStringList MovieArguments(const QString &soundPath, const QString &outputPath)
{
    const QString frameSize = QStringLiteral("%1x%2").arg(kFrameSize.width()).arg(kFrameSize.height());
    return QStringList{
               QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
               QStringLiteral("-y"),
               QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("bgr0"),
               QStringLiteral("-s"), frameSize, QStringLiteral("-framerate"), QString::number(kFramesPerSecond),
               QStringLiteral("-i"), QStringLiteral("pipe:0"),
               QStringLiteral("-i"), soundPath,
               QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
               QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
               QStringLiteral("-crf"), QStringLiteral("21"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
               QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("96k"),
               // Jobs run side by side already; one thread each keeps output identical run to run.
               QStringLiteral("-threads"), QStringLiteral("1"),
               QStringLiteral("-movflags"), QStringLiteral("+faststart")}
        + kReproducibleOutput + QStringList{QStringLiteral("-f"), QStringLiteral("mp4"), outputPath};
}

QStringList Mp3Arguments(const QString &outputPath)
{
    return QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                       QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("wav"),
                       QStringLiteral("-i"), QStringLiteral("pipe:0"),
                       QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                       QStringLiteral("128k")}
        + kReproducibleOutput + QStringList{QStringLiteral("-f"), QStringLiteral("mp3"), outputPath};
}

QString PartialPath(const QString &path)
{
    return path + QStringLiteral(".part");
}

// Moves a finished file into place, or removes it when making it failed.
QString Conclude(const QString &partialPath, const QString &path, QString error)
{
    if (error.isEmpty()) {
        QFile::remove(path);
        if (!QFile::rename(partialPath, path))
            error = QStringLiteral("cannot move %1 into place").arg(QDir::toNativeSeparators(path));
    }
    if (!error.isEmpty())
        QFile::remove(partialPath);
    return error;
}

QString StreamFrames(FfmpegProcess &ffmpeg, double seconds, const FramePainter &paintFrame)
{
    // RGB32 rows are exactly width * 4 bytes, so a frame goes out in one write.
    QImage frame(kFrameSize, QImage::Format_RGB32);
    const int frameCount = int(std::lround(seconds * kFramesPerSecond));
    for (int i = 0; i < frameCount; ++i) {
        {
            QPainter painter(&frame);
            painter.setRenderHint(QPainter::Antialiasing);
            paintFrame(painter, double(i) / kFramesPerSecond);
        }
        const auto *bits = reinterpret_cast<const char *>(frame.constBits());
        if (QString error = ffmpeg.Write(bits, frame.sizeInBytes()); !error.isEmpty())
            return error;
    }
    return {};
}

QString Encode(const QString &program, const QStringList &arguments, double seconds,
               const FramePainter &paintFrame)
{
    FfmpegProcess ffmpeg(program);
    if (QString error = ffmpeg.Start(arguments); !error.isEmpty())
        return error;
    if (QString error = StreamFrames(ffmpeg, seconds, paintFrame); !error.isEmpty())
        return error;
    return ffmpeg.Finish();
}

} // namespace

QString WriteMovie(const QString &ffmpeg, const QString &path, double seconds, const FramePainter &paintFrame,
                   const std::vector<qint16> &sound)
{
    QTemporaryFile wav(QDir::tempPath() + QStringLiteral("/kez-mediagen-XXXXXX.wav"));
    if (!wav.open() || wav.write(EncodeWav(sound, ToneSynth::kSampleRate)) < 0 || !wav.flush())
        return QStringLiteral("cannot write a temporary sound file: %1").arg(wav.errorString());

    const QString partial = PartialPath(path);
    return Conclude(partial, path, Encode(ffmpeg, MovieArguments(wav.fileName(), partial), seconds, paintFrame));
}

QString WriteMp3(const QString &ffmpeg, const QString &path, const std::vector<qint16> &sound)
{
    const QString partial = PartialPath(path);
    FfmpegProcess process(ffmpeg);
    QString error = process.Start(Mp3Arguments(partial));
    if (error.isEmpty()) {
        const QByteArray wav = EncodeWav(sound, ToneSynth::kSampleRate);
        error = process.Write(wav.constData(), wav.size());
    }
    if (error.isEmpty())
        error = process.Finish();
    return Conclude(partial, path, error);
}

} // namespace MovieWriter
