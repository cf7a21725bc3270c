#pragma once

#include "tools/media_item.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Makes the media items that are missing or out of date, several at once,
// and records what each was made from in the output folder's manifest.
class MediaGenerator {
public:
    // Raise this whenever a drawing, a tune or an encoder setting changes:
    // it is part of every fingerprint, so every file gets remade.
    static constexpr int kVersion = 2;

    using Log = std::function<void(const QString& line)>;

    MediaGenerator(QString outputDir, Log log);

    // The items whose file is missing or whose inputs changed since it was made.
    std::vector<MediaItem> OutOfDate(const std::vector<MediaItem>& items) const;

    // Makes the items, printing "[ n/total] name" as each one is done. A
    // file that fails does not stop the others: the result holds one
    // "name: what went wrong" per failed file, and it is made again next run.
    QStringList Make(std::vector<MediaItem> items);

    static QString Fingerprint(const MediaItem& item);

private:
    QString PathOf(const MediaItem& item) const;
    QString ManifestPath() const;

    QString outputDir_;
    Log log_;
};
