/*
 * Encodes the game's movies and its MP3 by piping data into ffmpeg. WriteMovie first writes the
 * sound to a temporary WAV file, then starts ffmpeg with the WAV as its second input and streams
 * painted raw frames through standard input. WriteMp3 pipes a WAV encoding straight in. Both have
 * ffmpeg write to the final path plus ".part" and move that into place only after ffmpeg has
 * exited cleanly, so any throw along the way leaves only the partial file, which PartialFile then
 * removes.
 */
#include "movie_writer.h"

#include "tools/ffmpeg_process.h"
#include "tools/generation_error.h"
#include "tools/sound/tone_synth.h"
#include "tools/sound/wav_file.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryFile>

#include <cmath>
#include <utility>

namespace MovieWriter {
namespace {

// Same input, same bytes: no time stamps, no encoder version strings.
const QStringList kReproducibleOutput = {QStringLiteral("-map_metadata"), QStringLiteral("-1"),
                                         QStringLiteral("-fflags"),       QStringLiteral("+bitexact"),
                                         QStringLiteral("-flags:v"),      QStringLiteral("+bitexact"),
                                         QStringLiteral("-flags:a"),      QStringLiteral("+bitexact")};

// Input 0 is raw bgr0 frames from standard input, at kFrameSize and kFramesPerSecond, and input 1
// is the WAV file; the -map options take video from the first and audio from the second. On a
// little-endian machine, QImage's RGB32 pixels lie in memory as blue, green, red, then an unused
// byte, which matches bgr0.
QStringList MovieArguments(const QString& soundPath, const QString& outputPath)
{
    const QString frameSize = QStringLiteral("%1x%2").arg(kFrameSize.width()).arg(kFrameSize.height());
    return QStringList{
               QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
               QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
               QStringLiteral("bgr0"), QStringLiteral("-s"), frameSize, QStringLiteral("-framerate"),
               QString::number(kFramesPerSecond), QStringLiteral("-i"), QStringLiteral("pipe:0"), QStringLiteral("-i"),
               soundPath, QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
               QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
               QStringLiteral("-crf"), QStringLiteral("21"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
               QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("96k"),
               // Jobs run side by side already; one thread each keeps output identical run to run.
               QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-movflags"),
               QStringLiteral("+faststart")}
           + kReproducibleOutput + QStringList{QStringLiteral("-f"), QStringLiteral("mp4"), outputPath};
}

// ffmpeg reads a WAV from standard input and encodes it as 128 kbit/s MP3.
QStringList Mp3Arguments(const QString& outputPath)
{
    return QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                       QStringLiteral("-y"),           QStringLiteral("-f"),        QStringLiteral("wav"),
                       QStringLiteral("-i"),           QStringLiteral("pipe:0"),    QStringLiteral("-c:a"),
                       QStringLiteral("libmp3lame"),   QStringLiteral("-b:a"),      QStringLiteral("128k")}
           + kReproducibleOutput + QStringList{QStringLiteral("-f"), QStringLiteral("mp3"), outputPath};
}

// The file being encoded, under a name of its own until it is complete:
// whatever stops the encoding, no half file is left at the final path.
class PartialFile {
public:
    explicit PartialFile(QString path) : path_(std::move(path)) {}
    ~PartialFile()
    {
        // Not concluded means encoding threw or stopped early, so the partial file is removed.
        if (!done_)
            QFile::remove(Path());
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    QString Path() const { return path_ + QStringLiteral(".part"); }

    // Moves the finished file into place.
    void Conclude()
    {
        // QFile::rename does not replace an existing file, so any old file at the final path is
        // removed first.
        QFile::remove(path_);
        if (!QFile::rename(Path(), path_))
            throw GenerationError(QStringLiteral("cannot move %1 into place").arg(QDir::toNativeSeparators(path_)));
        // Set only after the rename succeeds, so the destructor never removes the finished file.
        done_ = true;
    }

private:
    QString path_;
    bool done_ = false;
};

void StreamFrames(FfmpegProcess& ffmpeg, double seconds, const FramePainter& paintFrame)
{
    // RGB32 rows are exactly width * 4 bytes, so a frame goes out in one write.
    QImage frame(kFrameSize, QImage::Format_RGB32);
    // This is the same rounding as the catalogue's frame count: 0.3 s × 15 = 4.5, which rounds to
    // 5 frames.
    const int frameCount = int(std::lround(seconds * kFramesPerSecond));
    for (int i = 0; i < frameCount; ++i) {
        {
            // Each frame gets its own painter in an inner scope, so painting has ended before the
            // bits are read. The image is reused, which is why each painter must cover the whole
            // frame.
            QPainter painter(&frame);
            painter.setRenderHint(QPainter::Antialiasing);
            // Frame i shows time i / 15 s; frame 30 shows 2.0 s.
            paintFrame(painter, double(i) / kFramesPerSecond);
        }
        ffmpeg.Write(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes());
    }
}

} // namespace

void WriteMovie(const QString& ffmpeg, const QString& path, double seconds, const FramePainter& paintFrame,
                const std::vector<qint16>& sound)
{
    // The XXXXXX part becomes a unique name. The file lives until this function returns, after
    // ffmpeg has finished reading it.
    QTemporaryFile wav(QDir::tempPath() + QStringLiteral("/kez-mediagen-XXXXXX.wav"));
    // Flushing ensures that ffmpeg, which opens the file by name, sees every byte.
    if (!wav.open() || wav.write(EncodeWav(sound, ToneSynth::kSampleRate)) < 0 || !wav.flush())
        throw GenerationError(QStringLiteral("cannot write a temporary sound file: %1").arg(wav.errorString()));

    PartialFile partial(path);
    {
        FfmpegProcess encoder(ffmpeg);
        // If Start or any later step throws, partial's destructor removes whatever ".part" file
        // was begun.
        encoder.Start(MovieArguments(wav.fileName(), partial.Path()));
        StreamFrames(encoder, seconds, paintFrame);
        encoder.Finish();
    }
    partial.Conclude();
}

void WriteMp3(const QString& ffmpeg, const QString& path, const std::vector<qint16>& sound)
{
    PartialFile partial(path);
    {
        FfmpegProcess encoder(ffmpeg);
        encoder.Start(Mp3Arguments(partial.Path()));
        const QByteArray wav = EncodeWav(sound, ToneSynth::kSampleRate);
        // The whole WAV goes out in a single Write, which waits whenever more than 4 MiB is still
        // pending.
        encoder.Write(wav.constData(), wav.size());
        encoder.Finish();
    }
    partial.Conclude();
}

} // namespace MovieWriter
