/*
 * Reads and writes the manifest as plain text: one "fileName fingerprint" pair per line, lines
 * starting with # ignored, entries sorted by name when saved.
 */
#include "manifest.h"

#include "tools/generation_error.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

Manifest Manifest::Load(const QString& path)
{
    Manifest manifest;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return manifest;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Splitting at the last space keeps file names that contain spaces whole. A result of -1
        // (no space) or 0 (empty name) makes the line be skipped.
        const qsizetype split = line.lastIndexOf(u' ');
        if (line.startsWith(u'#') || split <= 0)
            continue;
        manifest.Set(line.left(split), line.mid(split + 1));
    }
    return manifest;
}

void Manifest::Save(const QString& path) const
{
    QStringList names = fingerprints_.keys();
    // Sorting gives the same file for the same contents, whatever the hash order is.
    std::sort(names.begin(), names.end());

    // QSaveFile replaces the old manifest only on commit, so a failed write leaves the previous
    // one in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw GenerationError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    QTextStream out(&file);
    out << "# kez-mediagen: generated file and the fingerprint of what it was made from\n";
    for (const QString& name : names)
        out << name << ' ' << fingerprints_.value(name) << '\n';
    out.flush();
    if (!file.commit())
        throw GenerationError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}
