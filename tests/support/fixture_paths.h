#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

// Where the tests find the sources, the tools and the media the build made.
namespace FixturePaths {

inline QString SourceDir() { return QStringLiteral(KEZ_SOURCE_DIR); }
inline QString BuildDir() { return QStringLiteral(KEZ_BUILD_DIR); }
inline QString QuestionBank() { return SourceDir() + QStringLiteral("/assets/questions.txt"); }

// The game's full media set, as the program uses it.
inline QString RealResources() { return QStringLiteral(KEZ_REAL_RESOURCES_DIR); }

// The same files with very short movies, beside the test program.
inline QString FixtureResources() { return BuildDir() + QStringLiteral("/tests/Resources"); }
inline QString FixtureFile(const QString& relativePath) { return FixtureResources() + QLatin1Char('/') + relativePath; }

// A fixture file's bytes, or its first `size` bytes; nothing after failing
// the current test when the file cannot be read.
inline QByteArray FixtureBytes(const QString& relativePath, qint64 size = -1)
{
    QFile file(FixtureFile(relativePath));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read fixture " << relativePath.toStdString();
        return {};
    }
    return size < 0 ? file.readAll() : file.read(size);
}

inline QString MediaGenerator() { return BuildDir() + QStringLiteral("/bin/kez-mediagen"); }

} // namespace FixturePaths
