// A failed test fails its test program, however the program ends: with the
// runtime never set up, with the runtime's finalisers done, and with media
// work still stuck in the media libraries at the end, where the finalisers
// end the process at once (Framework::Finish). Each row runs a body that
// fails on purpose, in a program of its own, and the run must end with
// GoogleTest's failure status after its whole summary.

#include "support/layout_run.h"
#include "support/qt_app.h"

#include "driver/wait.h"
#include "platform/media_engine/media_engine.h"
#include "platform/media_engine/playback.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Printed by an exit handler: a process that ends at once never prints it.
constexpr char kExitHandlersRan[] = "program end: the exit handlers ran";
constexpr char kDeliberateFailure[] = "program end: the failure this program must end with";

void NoteExitHandlers()
{
    std::atexit([] {
        std::puts(kExitHandlersRan);
        std::fflush(stdout);
    });
}

// A sound output that passes the audio check and then takes its first
// buffer and never lets it go, as a sound server that stops answering: the
// play's stop stays stuck in the media libraries for the rest of the run.
void LeaveMediaWorkStuck()
{
    ASSERT_TRUE(MediaEngine::Start());
    MediaEngine::SetAudioOutputForTests("fakesink sync=true");
    ASSERT_TRUE(Driver::WaitFor([] { return MediaEngine::AudioOutput() != MediaEngine::Audio::Unknown; }));
    ASSERT_EQ(MediaEngine::AudioOutput(), MediaEngine::Audio::Usable);
    MediaEngine::SetAudioOutputForTests("identity sleep-time=1000000000 ! fakesink async=false", false);
    Playback sound(Playback::Kind::Sound, {});
    sound.Load(ScenarioResourcesPath() + QStringLiteral("/sadmusic.mp3"));
    sound.Play();
    ASSERT_TRUE(Driver::WaitFor([] { return MediaEngine::AudioOutput() == MediaEngine::Audio::Unusable; }))
        << "the sound output never got stuck";
}

struct EndRow {
    const char* name;
    std::function<void()> before; // what the body does before it fails
    bool endsAtOnce;              // the finalisers end the process
};

void PrintTo(const EndRow& row, std::ostream* os) { *os << row.name; }

const EndRow kEnds[] = {
    {"WithoutTheRuntime", [] {}, false},
    {"WithTheRuntime", [] { EnsureApp(); }, false},
    {"WithMediaWorkStuckAtTheEnd",
     [] {
         EnsureApp();
         LeaveMediaWorkStuck();
     },
     true},
};

class ProgramEndScenario : public ::testing::TestWithParam<EndRow> {};

TEST_P(ProgramEndScenario, Body)
{
    SCENARIO_ONLY();
    NoteExitHandlers();
    GetParam().before();
    ASSERT_FALSE(HasFailure()) << "the row's setting-up failed, not the test it sets up";
    ADD_FAILURE() << kDeliberateFailure;
}

class AFailedTest : public ::testing::TestWithParam<EndRow> {};

TEST_P(AFailedTest, FailsItsProgram)
{
    const EndRow& row = GetParam();
    ScenarioLayout layout;
    layout.LinkFixture();
    const ScenarioLayout::Result result =
        layout.RunRow(QStringLiteral("ProgramEndScenario.Body"), QLatin1String(row.name));
    const std::string output = result.output.toStdString();
    EXPECT_FALSE(result.crashed) << output;
    EXPECT_EQ(result.exitCode, 1) << output;
    EXPECT_TRUE(result.output.contains(QLatin1String(kDeliberateFailure))) << output;
    EXPECT_TRUE(result.output.contains(QLatin1String("[  FAILED  ] Rows/ProgramEndScenario.Body/") + row.name))
        << output;
    EXPECT_TRUE(result.output.contains(QLatin1String(" 1 FAILED TEST"))) << "the summary was cut short\n" << output;
    EXPECT_EQ(result.output.contains(QLatin1String(kExitHandlersRan)), !row.endsAtOnce) << output;
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgramEndScenario, ::testing::ValuesIn(kEnds), RowName<EndRow>);
INSTANTIATE_TEST_SUITE_P(Ends, AFailedTest, ::testing::ValuesIn(kEnds), RowName<EndRow>);

} // namespace
