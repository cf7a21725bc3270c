#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Runs one test of this very test program in a process of its own, from a
// copy of the program placed in a folder layout the test shapes:
//
//     <root>/bin/kez_tests      a hard link (or copy) of this program
//     <root>/Resources/...      whatever the test puts there
//     <root>/lib/...            the media module, linked as the program is
//
// The game finds its media from its executable, so a scenario sees exactly
// this layout, through the game's ordinary lookup. It runs as a player's
// game would: run by the superuser, it has no power to read past a file's
// permissions. Scenario tests call
// SCENARIO_ONLY() first: they run only inside such a layout. Their names
// hold "Scenario", which keeps them out of ctest's list.
class ScenarioLayout {
public:
    ScenarioLayout();
    // Leaves nothing behind, whatever a test did to Resources/'s permissions
    // or the names of its folders.
    ~ScenarioLayout();

    QString Root() const { return dir_.path(); }
    QString ResourcesPath() const { return dir_.filePath(QStringLiteral("Resources")); }

    // Links every file of the tests' fixture media folder into Resources/.
    void LinkFixture();
    // Removes a file or folder below Resources/.
    void Remove(const QString& relativePath);
    // Writes a file below Resources/ (folders made as needed).
    void Put(const QString& relativePath, const QByteArray& bytes);
    // Moves bin/, Resources/ and lib/ down into a folder of the root, named in the
    // file system's own bytes (which need not spell a QString). Done last:
    // Put and Remove no longer reach the moved files.
    void MoveUnder(const QByteArray& nativeFolderName);
    // Sets a variable of the environment the scenario runs in.
    void SetEnvironment(const QString& name, const QString& value) { environment_.insert(name, value); }

    struct Result {
        int exitCode = -1;
        bool crashed = false;
        QString output; // stdout and stderr together
        // When the process was seen to end, on the machine's monotonic clock.
        std::int64_t endedAtMs = 0;
        // From the body's MarkQuit() to the end of the process; negative
        // when the body marked none.
        std::int64_t QuitToEndMs() const;
        bool Passed() const
        {
            return !crashed && exitCode == 0 && output.contains(QLatin1String("[  PASSED  ] 1 test"));
        }
    };
    // Runs Suite.Name inside the layout with KEZ_SCENARIO set.
    Result Run(const QString& testName, int timeoutMs = 120000) const;
    // Runs one row of a table's body test ("Suite.Test", instantiated as
    // "Rows").
    Result RunRow(const QString& bodyTest, const QString& row, int timeoutMs = 120000) const;

private:
    QTemporaryDir dir_;
    QByteArray home_; // where bin/ and Resources/ live below the root, if moved
    QProcessEnvironment environment_;
};

// Passed, or a failure showing the run's output.
::testing::AssertionResult ScenarioPassed(const ScenarioLayout::Result& result);

// This process's own media folder: inside a scenario, the one its layout
// shaped.
QString ScenarioResourcesPath();

bool InScenario();

#define SCENARIO_ONLY()                                          \
    do {                                                         \
        if (!InScenario())                                       \
            GTEST_SKIP() << "runs only inside a ScenarioLayout"; \
    } while (0)

// ---- scenario tables ---------------------------------------------------------
//
// A table of scenarios, one row a case: the layout the row shapes and the
// body that runs in it. SCENARIO_TABLE(Name, Fixture, rows) registers the
// table as two parameterised tests,
//
//     Rows/<Name>Layout.PassesInItsOwnLayout/<row>   shapes the row's layout
//                                                    and runs the body there
//     Rows/<Name>Scenario.Body/<row>                 the body, on Fixture
//
// of which only the first runs as a test. Row names are test names: say what
// the case shows, and keep "Scenario" out of them.
using LayoutShape = std::function<void(ScenarioLayout&)>;

struct ScenarioRow {
    const char* name;
    LayoutShape shape;
    std::function<void()> body;
    // When set, the body ends with MarkQuit(), as the player's QUIT, and the
    // process must end within this many milliseconds of it.
    int quitWithinMs = 0;
};

// Inside a scenario: the player quits now. The layout's run measures how
// long the process then takes to end.
void MarkQuit();

// Shapes most rows need: the fixture media less some files, or with files
// of other bytes in place of its own.
LayoutShape FixtureWithout(const QStringList& files);
LayoutShape FixtureWith(const std::vector<std::pair<QString, QByteArray>>& files);

void PrintTo(const ScenarioRow& row, std::ostream* os);

// Names each instance of a parameterised test after its row.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

// Shapes the row's layout, runs the row of bodyTest there and expects a pass.
void ExpectRowPasses(const ScenarioRow& row, const QString& bodyTest);

template <class Fixture>
class ScenarioBodyTest : public Fixture, public ::testing::WithParamInterface<ScenarioRow> {};

class ScenarioDriverTest : public ::testing::TestWithParam<ScenarioRow> {};

#define SCENARIO_TABLE(Name, Fixture, rows)                                                                            \
    using Name##Scenario = ScenarioBodyTest<Fixture>;                                                                  \
    TEST_P(Name##Scenario, Body)                                                                                       \
    {                                                                                                                  \
        SCENARIO_ONLY();                                                                                               \
        GetParam().body();                                                                                             \
    }                                                                                                                  \
    INSTANTIATE_TEST_SUITE_P(Rows, Name##Scenario, ::testing::ValuesIn(rows), RowName<ScenarioRow>);                   \
    using Name##Layout = ScenarioDriverTest;                                                                           \
    TEST_P(Name##Layout, PassesInItsOwnLayout) { ExpectRowPasses(GetParam(), QStringLiteral(#Name "Scenario.Body")); } \
    INSTANTIATE_TEST_SUITE_P(Rows, Name##Layout, ::testing::ValuesIn(rows), RowName<ScenarioRow>)
