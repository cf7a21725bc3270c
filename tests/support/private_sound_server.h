#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

// A real sound server of the test's own: the system's pulseaudio, run as a
// private server on a null output, with its folders and its socket in a
// folder of its own, so it never meets a server of the machine's user (nor
// starts one). A test freezes it, thaws it or kills it at the moment it
// chooses, and the game meets a sound server that stopped answering or went
// away, not an imitation of one.
//
// The server goes when this does, and with the process that started it even
// when that process ends without a destructor (_exit, a crash): the kernel
// kills it then. The kernel ties that to the thread that started it, so
// start it on one that lives as long as the process (the main thread).
class PrivateSoundServer {
public:
    // Starts it with its folder below `parentFolder` and waits until it
    // answers. A failure to start is a test failure, saying why, with the
    // server's own log. The socket's path must fit a Unix socket address
    // and hold no space (a server address ends at the first one).
    explicit PrivateSoundServer(const QString& parentFolder);
    // In the system's temporary folder.
    PrivateSoundServer();
    // Thaws it, asks it to end, and kills it when it does not; its folder
    // goes with it.
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    bool Running() const { return ready_; }
    // What went wrong when it does not run.
    QString Failure() const { return failure_; }

    // "unix:<socket path>", as PULSE_SERVER takes it.
    QByteArray Address() const;
    // Points this process's sound clients at it: PULSE_SERVER, and a cookie
    // and client settings of the server's folder, so the game neither writes
    // a cookie into the user's home nor starts a server of its own when this
    // one goes away. Must come before the media stack starts.
    void PointThisProcessAtIt() const;

    // SIGSTOP: connections are still taken by the kernel, and never
    // answered.
    void Freeze();
    // SIGCONT.
    void Thaw();
    // SIGKILL: the socket is left behind with no one listening.
    void Kill();

    // The server's log so far.
    QString Log() const;

private:
    void Start();
    bool AwaitAnswer(int timeoutMs);
    bool Fail(const QString& why);
    void Signal(int number);
    // Waits for waitpid(waitFlags) to say the server took a signal as
    // `taken` tells; false when it did not within a bound.
    bool AwaitSignalTaken(int waitFlags, bool (*taken)(int status));
    // Reaps the server once it has ended, waiting no longer than timeoutMs.
    bool Reap(int timeoutMs);

    QTemporaryDir dir_;
    QByteArray socketPath_;
    pid_t pid_ = -1;
    bool ready_ = false;
    QString failure_;
};
