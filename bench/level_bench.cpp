// Level screens and answer clicks on the real media, as the player meets
// them: the start screen is up, a level opens through its accessor (built,
// shown, all its question pictures fetched, the countdown started), the
// countdown runs, an answer area is clicked.
//
// Each timing is what the user-interface thread is blocked for, so the goal
// is one frame (16.7 ms). Closing a screen and waiting for the countdown's
// first frame are left out of the timings. The median of the iterations is
// reported as the counters median_ms and p90_ms (the time column is the
// mean).
//
// First open and first click happen once per process (the catalogue keeps
// what it fetched for the whole run); run with --benchmark_filter=First in a
// fresh process for them, as the driver does.

#include "game_start.h"

#include "game/module1.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

class Samples {
public:
    void Add(double seconds) { seconds_.push_back(seconds); }
    void Report(benchmark::State& state, const std::string& prefix = {})
    {
        if (seconds_.empty())
            return;
        std::sort(seconds_.begin(), seconds_.end());
        state.counters[prefix + "median_ms"] = seconds_[seconds_.size() / 2] * 1e3;
        state.counters[prefix + "p90_ms"] = seconds_[(seconds_.size() * 9 + 9) / 10 - 1] * 1e3; // nearest rank
        state.counters[prefix + "max_ms"] = seconds_.back() * 1e3;
    }

private:
    std::vector<double> seconds_;
};

// Minor page faults of the calling thread so far: memory freshly mapped or
// touched for the first time, which a warm open should hardly need.
struct ThreadUsage {
    long minorFaults = 0;
    double cpuSeconds = 0;
};

ThreadUsage UsageSoFar()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return {usage.ru_minflt, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// Whether a widget has been painted since this began to watch it.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QObject* watched) { watched->installEventFilter(this); }
    bool Painted() const { return painted_; }

    bool eventFilter(QObject*, QEvent* event) override
    {
        painted_ = painted_ || event->type() == QEvent::Paint;
        return false;
    }

private:
    bool painted_ = false;
};

// Lets the event loop run until the screen's content has been painted and
// the paint flushed; false when no paint came.
bool WaitForPaint(Window* screen)
{
    PaintWatch watch(screen->Content());
    if (!Driver::WaitFor([&] { return watch.Painted(); }, 2000))
        return false;
    QCoreApplication::processEvents();
    return true;
}

bool ClipsFetched() { return (*Module1::CorrectVideo)[0] != nullptr; }

// Whether level 1 has been opened in this process (its pictures are kept).
bool g_levelOneOpened = false;

void BM_FirstLevelOpen(benchmark::State& state)
{
    try {
        for (auto _ : state) {
            if (g_levelOneOpened) {
                state.SkipWithError("the first open is measured once per process");
                break;
            }
            const auto start = Clock::now();
            LevelScreen* level = Driver::OpenLevel(1);
            const auto opened = Clock::now();
            g_levelOneOpened = true;
            state.SetIterationTime(Seconds(start, opened));
            // Left open for the first click, as in the game.
            if (!Driver::WaitForFirstFrame(level))
                state.SkipWithError("the countdown did not start");
            state.counters["to_first_frame_ms"] = Seconds(start, Clock::now()) * 1e3;
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_FirstLevelOpen)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first answer click of a run: both pickers open all 53 clips, then the
// drawn clip replaces the countdown in the player.
void BM_FirstAnswerClick(benchmark::State& state)
{
    try {
        for (auto _ : state) {
            if (ClipsFetched()) {
                state.SkipWithError("the first click is measured once per process");
                break;
            }
            LevelScreen* level = Driver::OpenLevel(1);
            g_levelOneOpened = true;
            Driver::WaitForFirstFrame(level);
            const auto start = Clock::now();
            Driver::Click(level->AnswerArea(1));
            state.SetIterationTime(Seconds(start, Clock::now()));
            Driver::CloseScreen(level);
        }
        if (!ClipsFetched())
            state.SkipWithError("clips not found: build the kez_media target first");
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_FirstAnswerClick)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A warm open: the level has been opened before in this run. Closing it is
// timed apart (counters close_*): the screen lets go of its movie then,
// and the user-interface thread waits for that as well.
void BM_LevelOpen(benchmark::State& state)
{
    const int levelNumber = static_cast<int>(state.range(0));
    Samples samples, closes;
    Samples cpu, painted;
    long faults = 0;
    try {
        Driver::CloseScreen(Driver::OpenLevel(levelNumber));
        for (auto _ : state) {
            const ThreadUsage before = UsageSoFar();
            const auto start = Clock::now();
            LevelScreen* level = Driver::OpenLevel(levelNumber);
            const auto opened = Clock::now();
            const ThreadUsage after = UsageSoFar();
            faults += after.minorFaults - before.minorFaults;
            cpu.Add(after.cpuSeconds - before.cpuSeconds);
            state.SetIterationTime(Seconds(start, opened));
            samples.Add(Seconds(start, opened));
            if (WaitForPaint(level))
                painted.Add(Seconds(start, Clock::now()));
            Driver::WaitForFirstFrame(level);
            const auto closing = Clock::now();
            Driver::CloseScreen(level);
            closes.Add(Seconds(closing, Clock::now()));
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
    samples.Report(state);
    closes.Report(state, "close_");
    cpu.Report(state, "cpu_");
    painted.Report(state, "painted_");
    state.counters["page_faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelOpen)->DenseRange(1, 10)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// A later click: the clips are already kept, so the pickers only refill
// their lists; the clip still replaces a running countdown.
void BM_AnswerClick(benchmark::State& state)
{
    Samples samples;
    try {
        if (!ClipsFetched()) {
            LevelScreen* level = Driver::OpenLevel(1);
            Driver::Click(level->AnswerArea(1));
            Driver::CloseScreen(level);
        }
        for (auto _ : state) {
            LevelScreen* level = Driver::OpenLevel(1);
            Driver::WaitForFirstFrame(level);
            const auto start = Clock::now();
            Driver::Click(level->AnswerArea(1 + static_cast<int>(state.iterations() % 2)));
            const auto clicked = Clock::now();
            state.SetIterationTime(Seconds(start, clicked));
            samples.Add(Seconds(start, clicked));
            Driver::CloseScreen(level);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
    samples.Report(state);
}
BENCHMARK(BM_AnswerClick)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        if (!StartGameLikeAPlayer(argc, argv))
            return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kez_level_bench: start-up failed: %s\n", error.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return Framework::Finish();
}
