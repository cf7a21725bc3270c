#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs one test of this very test program in a process of its own, from a
// copy of the program placed in a folder layout the test shapes:
//
//     <root>/bin/kez_tests      a hard link (or copy) of this program
//     <root>/Resources/...      whatever the test puts there
//
// The game finds its media from its executable, so a scenario sees exactly
// this layout, through the game's ordinary lookup. Scenario tests call
// SCENARIO_ONLY() first: they run only inside such a layout. Their names
// hold "Scenario", which keeps them out of ctest's list.
class ScenarioLayout {
public:
    ScenarioLayout();

    QString Root() const { return dir_.path(); }
    QString ResourcesPath() const { return dir_.filePath(QStringLiteral("Resources")); }

    // Links every file of the tests' fixture media folder into Resources/.
    void LinkFixture();
    // Removes a file or folder below Resources/.
    void Remove(const QString& relativePath);
    // Writes a file below Resources/ (folders made as needed).
    void Put(const QString& relativePath, const QByteArray& bytes);

    struct Result {
        int exitCode = -1;
        bool crashed = false;
        QString output;  // stdout and stderr together
        bool Passed() const { return !crashed && exitCode == 0 && output.contains(QLatin1String("[  PASSED  ] 1 test")); }
    };
    // Runs Suite.Name inside the layout with KEZ_SCENARIO set.
    Result Run(const QString& testName, int timeoutMs = 120000) const;

private:
    QTemporaryDir dir_;
};

// A test that shapes a layout of its own and runs a scenario in it.
class LayoutTest : public ::testing::Test {
protected:
    ScenarioLayout layout_;
};

// The fixture media folder beside the test program.
QString FixtureResourcesPath();

bool InScenario();

#define SCENARIO_ONLY()                                              \
    do {                                                             \
        if (!InScenario())                                           \
            GTEST_SKIP() << "runs only inside a ScenarioLayout";     \
    } while (0)

// Runs the named scenario and expects it to pass, showing its output if not.
#define EXPECT_SCENARIO_PASSES(layout, name)                                          \
    do {                                                                              \
        const auto result_ = (layout).Run(QStringLiteral(name));                      \
        EXPECT_TRUE(result_.Passed()) << "scenario " << name << " exit " << result_.exitCode \
                                      << "\n" << result_.output.toStdString();         \
    } while (0)
