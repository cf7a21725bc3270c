#pragma once

#include <QString>
#include <QUrl>

// A movie file the player can take. Opening one is cheap: it only checks the
// file; nothing is decoded until a player plays it. Each open gives a new
// object, so two movies are never the same object even for equal files.
class Movie {
public:
    explicit Movie(QString path) : path_(std::move(path)) {}

    QString Path() const { return path_; }
    QUrl Url() const { return QUrl::fromLocalFile(path_); }

private:
    QString path_;
};
