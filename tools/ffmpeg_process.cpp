#include "ffmpeg_process.h"

#include <utility>

namespace {

constexpr qint64 kMaxPendingBytes = 4 * 1024 * 1024;
constexpr int kStartTimeoutMs = 30000;

QString NotFoundMessage(const QString &program)
{
    return QStringLiteral("cannot run %1; install ffmpeg (Debian package \"ffmpeg\") or pass --ffmpeg PATH")
        .arg(program);
}

} // namespace

FfmpegProcess::FfmpegProcess(QString program)
    : program_(std::move(program))
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardOutputFile(QProcess::nullDevice());
}

QString FfmpegProcess::Start(const QStringList &arguments)
{
    process_.start(program_, arguments);
    if (!process_.waitForStarted(kStartTimeoutMs))
        return NotFoundMessage(program_);
    return {};
}

QString FfmpegProcess::Write(const char *data, qint64 size)
{
    if (process_.write(data, size) != size)
        return Failure(QStringLiteral("stopped reading its input"));
    while (process_.bytesToWrite() > kMaxPendingBytes) {
        if (!process_.waitForBytesWritten(-1))
            return Failure(QStringLiteral("stopped reading its input"));
    }
    return {};
}

QString FfmpegProcess::Finish()
{
    process_.closeWriteChannel();
    if (!process_.waitForFinished(-1) || process_.exitStatus() != QProcess::NormalExit)
        return Failure(QStringLiteral("crashed"));
    if (process_.exitCode() != 0)
        return Failure(QStringLiteral("failed with exit code %1").arg(process_.exitCode()));
    return {};
}

QString FfmpegProcess::Failure(const QString &what)
{
    process_.waitForFinished(5000);
    const QString details = QString::fromLocal8Bit(process_.readAllStandardError()).trimmed();
    return QStringLiteral("%1 %2%3").arg(program_, what, details.isEmpty() ? QString() : ": " + details);
}

QString FfmpegProcess::CheckInstallation(const QString &program)
{
    QProcess probe;
    probe.start(program, {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")});
    if (!probe.waitForStarted(kStartTimeoutMs) || !probe.waitForFinished(kStartTimeoutMs))
        return NotFoundMessage(program);
    const QByteArray encoders = probe.readAllStandardOutput();
    for (const char *needed : {"libx264", "aac", "libmp3lame"}) {
        if (!encoders.contains(QByteArray(" ") + needed + " "))
            return QStringLiteral("%1 lacks the %2 encoder the game's media need").arg(program, needed);
    }
    return {};
}
