#include "media_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

QString MediaFiles::Movie(const QString& name, double seconds)
{
    const QString length = QString::number(seconds);
    return Encode(name, {"-f", "lavfi", "-i", "testsrc=size=418x338:rate=15", "-f", "lavfi", "-i", "sine=f=440", "-t",
                         length, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

QString MediaFiles::Mp3(const QString& name, double seconds)
{
    return Encode(name, {"-f", "lavfi", "-i", "sine=f=440", "-t", QString::number(seconds), "-c:a", "libmp3lame"});
}

QString MediaFiles::Write(const QString& name, const QByteArray& bytes)
{
    const QString path = folder_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return {};
    }
    return path;
}

QString MediaFiles::Truncated(const QString& source, const QString& name, qint64 size)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << source.toStdString();
        return {};
    }
    return Write(name, file.read(size));
}

QString MediaFiles::Encode(const QString& name, const QStringList& arguments)
{
    const QString path = folder_.filePath(name);
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y"} + arguments + QStringList{path});
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg could not make " << name.toStdString() << ": "
                      << ffmpeg.readAllStandardError().toStdString() << ffmpeg.errorString().toStdString();
        return {};
    }
    return path;
}
