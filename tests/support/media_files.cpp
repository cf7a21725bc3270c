/*
 * Makes small media files for a test in its own temporary folder. Movie and Mp3 go through Encode,
 * which runs ffmpeg on lavfi test sources. Write stores given bytes, and Truncated passes a prefix
 * of an existing file to Write. Each one reports trouble as a non-fatal test failure and returns
 * an empty string, so the caller should check the path before using it.
 */
#include "media_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryFile>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

QString MediaFiles::Movie(const QString& name, double seconds)
{
    const QString length = QString::number(seconds);
    // The lavfi sources never end on their own, so "-t" is what gives the file its length in
    // seconds.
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
    // read returns at most size bytes, so a size past the file's end copies the whole file.
    return Write(name, file.read(size));
}

// ffmpeg starts with fork and exec rather than through QProcess: these tests
// also run under the thread sanitizer, which cannot follow the way QProcess
// starts a child and then misreads every lock the test's thread takes.
QString MediaFiles::Encode(const QString& name, const QStringList& arguments)
{
    using namespace std::chrono_literals;
    const QString path = folder_.filePath(name);
    // "-y" overwrites an earlier file of the same name, and "-nostdin" keeps ffmpeg off the test's
    // input.
    std::vector<std::string> words = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    for (const QString& argument : arguments + QStringList{path})
        words.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    QTemporaryFile errors;
    if (!errors.open()) {
        ADD_FAILURE() << "cannot make a file for ffmpeg's errors";
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(errors.handle(), STDERR_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    bool finished = false;
    if (child > 0) {
        // Polls every 20 ms, about 1500 times, so the whole wait is bounded at 30 seconds.
        for (auto waited = 0ms; waited < 30000ms && !finished; waited += 20ms) {
            finished = ::waitpid(child, &status, WNOHANG) == child;
            if (!finished)
                std::this_thread::sleep_for(20ms);
        }
        if (!finished) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
    }
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        errors.seek(0);
        // When fork failed, finished stays false; the child < 0 branch is tested first so that
        // this case gets its own message.
        ADD_FAILURE() << "ffmpeg could not make " << name.toStdString() << ": " << errors.readAll().toStdString()
                      << (child < 0  ? "cannot start ffmpeg"
                          : finished ? ""
                                     : "ffmpeg took too long");
        return {};
    }
    return path;
}
