// The clip pickers as an answer click runs them: both, one after the other.
// The first click of a run opens all 53 clip files and must fit in one frame
// (16.7 ms); every later click only refills the lists from what is kept.

#include "game/module1.h"
#include "media/catalogue.h"
#include "platform/framework.h"

#include <benchmark/benchmark.h>

#include <QtGlobal>

#include <chrono>
#include <cstdio>

namespace {

void PickBoth()
{
    Module1::Random_Correct_Video();
    Module1::Random_Incorrect_Video();
}

bool ClipsFound() { return (*Module1::CorrectVideo)[0] && (*Module1::WrongVideo)[36]; }

// The catalogue keeps what it opened for the life of the process, so the
// first click can be timed once per process only: one iteration, timed by
// hand.
bool g_firstClickDone = false;

void BM_FirstClick(benchmark::State& state)
{
    for (auto _ : state) {
        if (g_firstClickDone) {
            state.SkipWithError("the first click is measured once per process");
            break;
        }
        g_firstClickDone = true;
        const auto start = std::chrono::steady_clock::now();
        PickBoth();
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    if (!ClipsFound())
        state.SkipWithError("clips not found: build the kez_media target first");
}
BENCHMARK(BM_FirstClick)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LaterClick(benchmark::State& state)
{
    PickBoth(); // whether or not the first click ran before
    for (auto _ : state)
        PickBoth();
    if (!ClipsFound())
        state.SkipWithError("clips not found: build the kez_media target first");
}
BENCHMARK(BM_LaterClick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The game's own set-up: the catalogue finds its media from the executable.
    if (!Runtime::SetUp(argc, argv))
        return 1;
    Framework::PrepareBuiltInClasses();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
