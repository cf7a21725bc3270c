#pragma once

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

inline QString MediaGenerator() { return BuildDir() + QStringLiteral("/bin/kez-mediagen"); }

} // namespace FixturePaths
