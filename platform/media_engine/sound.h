#pragma once

#include <QString>
#include <QUrl>

// A sound file. Play plays it once, without looping, and returns at once;
// plays may overlap. Without a usable audio output the play is skipped; one
// that is still being checked gets the play once it is known to work.
class Sound {
public:
    explicit Sound(QString path) : path_(std::move(path)) {}

    void Play();

    QString Path() const { return path_; }
    QUrl Url() const { return QUrl::fromLocalFile(path_); }
    // How many times Play was called (what the game asked for, whether or
    // not a device made it heard).
    int PlayCount() const { return playCount_; }

    // Plays still under way in this process, of all sounds: each play lets
    // go of its decoder and output when it ends or fails.
    static int LivePlays();

private:
    QString path_;
    int playCount_ = 0;
};
