#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One run of ffmpeg that reads its input from standard input. Arguments are
// passed as a list, never through a shell. A call that fails throws a
// GenerationError whose message is fit for the user.
class FfmpegProcess {
public:
    explicit FfmpegProcess(QString program);

    void Start(const QStringList& arguments);
    // Blocks while ffmpeg is behind, so a long movie never piles up in memory.
    void Write(const char* data, qint64 size);
    // Closes the input and waits for ffmpeg to finish.
    void Finish();

    // Throws unless the program runs and has the encoders the game's media need.
    static void CheckInstallation(const QString& program);

private:
    [[noreturn]] void Fail(const QString& what);

    QString program_;
    QProcess process_;
};
