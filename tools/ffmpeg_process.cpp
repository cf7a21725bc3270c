/*
 * Runs one ffmpeg child process and feeds it through standard input. Start launches it with an
 * argument list, each Write pushes bytes and caps how much can wait unsent, and Finish closes the
 * input and checks how the process ended. Standard output is discarded and standard error is kept
 * on its own channel, so Fail can add ffmpeg's own complaint to the GenerationError it throws. The
 * calls must come in order: Start, then any number of Writes, then Finish. CheckInstallation is a
 * static probe that is separate from all of this.
 */
#include "ffmpeg_process.h"

#include "tools/generation_error.h"

#include <utility>

namespace {

// Write returns only once no more than this many bytes (4 MiB) are left waiting to reach ffmpeg.
constexpr qint64 kMaxPendingBytes = 4 * 1024 * 1024;
// Start waits this long for the process to come up, and CheckInstallation uses it as the limit for
// both starting and finishing the probe.
constexpr int kStartTimeoutMs = 30000;

GenerationError NotFound(const QString& program)
{
    return GenerationError(
        QStringLiteral("cannot run %1; install ffmpeg (Debian package \"ffmpeg\") or pass --ffmpeg PATH").arg(program));
}

} // namespace

FfmpegProcess::FfmpegProcess(QString program) : program_(std::move(program))
{
    // Keeping the channels separate lets Fail read standard error alone while standard output goes
    // to the null device.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardOutputFile(QProcess::nullDevice());
}

void FfmpegProcess::Start(const QStringList& arguments)
{
    process_.start(program_, arguments);
    if (!process_.waitForStarted(kStartTimeoutMs))
        throw NotFound(program_);
}

void FfmpegProcess::Write(const char* data, qint64 size)
{
    if (process_.write(data, size) != size)
        Fail(QStringLiteral("stopped reading its input"));
    // For example, after a 10 MiB write the loop waits (with -1, which means no time limit) until
    // 4 MiB or less is still pending.
    while (process_.bytesToWrite() > kMaxPendingBytes) {
        if (!process_.waitForBytesWritten(-1))
            Fail(QStringLiteral("stopped reading its input"));
    }
}

void FfmpegProcess::Finish()
{
    process_.closeWriteChannel();
    if (!process_.waitForFinished(-1) || process_.exitStatus() != QProcess::NormalExit)
        Fail(QStringLiteral("crashed"));
    if (process_.exitCode() != 0)
        Fail(QStringLiteral("failed with exit code %1").arg(process_.exitCode()));
}

void FfmpegProcess::Fail(const QString& what)
{
    // This gives a dying ffmpeg up to 5 s to exit so its standard error is complete; the result is
    // ignored because the method throws either way.
    process_.waitForFinished(5000);
    const QString details = QString::fromLocal8Bit(process_.readAllStandardError()).trimmed();
    // The message reads like "ffmpeg crashed: <stderr text>", with no colon part when standard
    // error was empty.
    throw GenerationError(
        QStringLiteral("%1 %2%3").arg(program_, what, details.isEmpty() ? QString() : ": " + details));
}

void FfmpegProcess::CheckInstallation(const QString& program)
{
    QProcess probe;
    probe.start(program, {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")});
    if (!probe.waitForStarted(kStartTimeoutMs) || !probe.waitForFinished(kStartTimeoutMs))
        throw NotFound(program);
    const QByteArray encoders = probe.readAllStandardOutput();
    for (const char* needed : {"libx264", "aac", "libmp3lame"}) {
        // Spaces on both sides make an encoder name match only as a whole word in the listing, not
        // inside a longer name.
        if (!encoders.contains(QByteArray(" ") + needed + " ")) {
            throw GenerationError(QStringLiteral("%1 lacks the %2 encoder the game's media need").arg(program, needed));
        }
    }
}
