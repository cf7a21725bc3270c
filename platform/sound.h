#pragma once

#include <QString>
#include <QUrl>

// A sound file. Play plays it once, without looping, and returns at once;
// plays may overlap. Without an audio device it stays silent.
class Sound {
public:
    explicit Sound(QString path) : path_(std::move(path)) {}

    void Play();

    QString Path() const { return path_; }
    QUrl Url() const { return QUrl::fromLocalFile(path_); }
    // How many times Play was called (what the game asked for, whether or
    // not a device made it heard).
    int PlayCount() const { return playCount_; }

private:
    QString path_;
    int playCount_ = 0;
};
