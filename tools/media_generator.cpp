/*
 * Decides which media files need making and makes them. OutOfDate compares each item's fingerprint
 * with the manifest and checks that its file exists. Make runs each item's make function in
 * parallel through QtConcurrent, logs one progress line per item, then loads the manifest again
 * and records a fingerprint for each success and removes each failure. The manifest on disk is the
 * only state shared between the two calls.
 */
#include "media_generator.h"

#include "tools/generation_error.h"
#include "tools/manifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// What went wrong in one step, if anything did.
using Failure = std::optional<QString>;

// The one place a failed file stops: its error is kept for the report and
// the other files are made all the same.
template <typename Step>
Failure Attempt(const Step& step)
{
    try {
        step();
        return std::nullopt;
    } catch (const GenerationError& error) {
        return error.Message();
    }
}

} // namespace

MediaGenerator::MediaGenerator(QString outputDir, Log log) : outputDir_(std::move(outputDir)), log_(std::move(log)) {}

QString MediaGenerator::Fingerprint(const MediaItem& item)
{
    // Fingerprint is a SHA-256 hex digest over kVersion, the file name and the inputs text, each
    // separated by a newline. Raising kVersion therefore changes every fingerprint at once.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(kVersion));
    hash.addData(QByteArrayView("\n"));
    hash.addData(item.fileName.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(item.inputs.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

std::vector<MediaItem> MediaGenerator::OutOfDate(const std::vector<MediaItem>& items) const
{
    const Manifest manifest = Manifest::Load(ManifestPath());
    std::vector<MediaItem> stale;
    std::copy_if(items.begin(), items.end(), std::back_inserter(stale), [&](const MediaItem& item) {
        // A file deleted by hand is remade even when its fingerprint still matches.
        return manifest.Fingerprint(item.fileName) != Fingerprint(item) || !QFileInfo::exists(PathOf(item));
    });
    return stale;
}

QStringList MediaGenerator::Make(std::vector<MediaItem> items)
{
    // Items are sorted by descending cost, so the longest jobs start first; stable_sort keeps
    // items of equal cost in their given order.
    std::stable_sort(items.begin(), items.end(),
                     [](const MediaItem& a, const MediaItem& b) { return a.cost > b.cost; });
    // Folders are created up front on this thread, so the parallel jobs only write files.
    for (const MediaItem& item : items)
        QDir().mkpath(QFileInfo(PathOf(item)).absolutePath());

    const int total = int(items.size());
    // For example, a total of 120 gives a width of 3, so progress lines read "[  7/120] name".
    const int width = int(QString::number(total).size());
    int done = 0;
    QMutex logMutex; // guards done and the log
    // Runs on pool threads. A failure is returned rather than thrown, so one bad file cannot abort
    // the map.
    const auto makeOne = [&](const MediaItem& item) {
        const Failure failure = Attempt([&] { item.make(PathOf(item)); });
        const QMutexLocker lock(&logMutex);
        log_(QStringLiteral("[%1/%2] %3").arg(++done, width).arg(total).arg(QFileInfo(item.fileName).fileName()));
        return failure;
    };
    // blockingMapped keeps results in item order, so failures[i] belongs to items[i] below.
    const auto failures = QtConcurrent::blockingMapped<QList<Failure>>(items, makeOne);

    // The manifest is loaded fresh, so entries for items not made in this run stay unchanged.
    Manifest manifest = Manifest::Load(ManifestPath());
    QStringList errors;
    for (int i = 0; i < total; ++i) {
        if (failures[i]) {
            // Removing the entry makes the next OutOfDate see a mismatch and try the file again.
            manifest.Remove(items[i].fileName);
            errors.append(QStringLiteral("%1: %2").arg(items[i].fileName, *failures[i]));
        } else {
            manifest.Set(items[i].fileName, Fingerprint(items[i]));
        }
    }
    // A manifest that cannot be saved is reported like a failed file instead of being thrown.
    if (const Failure failure = Attempt([&] { manifest.Save(ManifestPath()); }))
        errors.append(*failure);
    return errors;
}

QString MediaGenerator::PathOf(const MediaItem& item) const { return QDir(outputDir_).filePath(item.fileName); }

QString MediaGenerator::ManifestPath() const
{
    return QDir(outputDir_).filePath(QString::fromLatin1(Manifest::kFileName));
}
