#pragma once

#include <QHash>
#include <QString>

// What each generated file was made from: one fingerprint per file, kept
// beside the files so a later run can leave unchanged ones alone.
class Manifest {
public:
    static constexpr const char* kFileName = ".mediagen-manifest";

    // A missing or unreadable manifest is simply empty: everything is remade.
    static Manifest Load(const QString& path);
    // Throws a GenerationError when the file cannot be written.
    void Save(const QString& path) const;

    QString Fingerprint(const QString& fileName) const { return fingerprints_.value(fileName); }
    void Set(const QString& fileName, const QString& fingerprint) { fingerprints_[fileName] = fingerprint; }
    void Remove(const QString& fileName) { fingerprints_.remove(fileName); }

private:
    QHash<QString, QString> fingerprints_;
};
