#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One run of ffmpeg that reads its input from standard input. Arguments are
// passed as a list, never through a shell. Every call returns an empty
// string on success and a message fit for the user otherwise.
class FfmpegProcess {
public:
    explicit FfmpegProcess(QString program);

    QString Start(const QStringList &arguments);
    // Blocks while ffmpeg is behind, so a long movie never piles up in memory.
    QString Write(const char *data, qint64 size);
    // Closes the input and waits for ffmpeg to finish.
    QString Finish();

    // Whether the program runs and has the encoders the game's media need.
    static QString CheckInstallation(const QString &program);

private:
    QString Failure(const QString &what);

    QString program_;
    QProcess process_;
};
