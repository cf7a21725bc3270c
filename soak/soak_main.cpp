// kez-soak: plays many games in one process through the real screens, on
// the short fixture media, to catch what only shows over a long session:
// hangs, errors that come once in a while, memory that keeps growing.
//
//   kez-soak [--games N] [--step-timeout-ms MS] [--max-growth-mib MIB] [--trace]
//
// Prints VmRSS every 100 games (every 10 for runs under 200 games) and, for
// runs of 200 games or more, how fast it still grows once settled: the slope after
// game 100, per 100 games (a leak shows there; the first games only fill
// caches). Exits 0 when no error was reported, no step hung, every sound
// play finished and VmRSS at the end is within MIB (64) of VmRSS after
// game 10.

#include "driver/driver.h"
#include "driver/player.h"
#include "driver/process_status.h"

#include "app/startup.h"
#include "platform/folder_item.h"
#include "platform/framework.h"
#include "platform/media_engine/sound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options {
    bool trace = false;
    int games = 1000;
    // Game 1's steps hold the process's first movie, which loads the media
    // plug-ins.
    int stepTimeoutMs = Driver::kEventTimeoutMs;
    long maxGrowthMiB = 64;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--trace") == 0) {
            options.trace = true;
            continue;
        }
        const bool hasValue = i + 1 < argc;
        long value = 0;
        if (hasValue) {
            try {
                value = std::stol(argv[i + 1]);
            } catch (const std::exception&) {
                return false;
            }
        }
        if (!hasValue || value <= 0)
            return false;
        if (std::strcmp(argv[i], "--games") == 0)
            options.games = static_cast<int>(value);
        else if (std::strcmp(argv[i], "--step-timeout-ms") == 0)
            options.stepTimeoutMs = static_cast<int>(value);
        else if (std::strcmp(argv[i], "--max-growth-mib") == 0)
            options.maxGrowthMiB = value;
        else
            return false;
        ++i;
    }
    return true;
}

int g_errors = 0;
int g_game = 0;

// Below this the memory counts as flat once settled.
constexpr double kSettledGrowthGoalMiB = 0.5;
constexpr int kSettledFromGame = 100;

// VmRSS samples from game 100 on, and the least-squares slope through them:
// single samples move by a few hundred KiB as the allocator keeps or returns
// pages, a slope over the whole run does not.
class SettledGrowth {
public:
    void Add(int game, long long kib)
    {
        if (game >= kSettledFromGame && kib > 0)
            samples_.push_back({game, kib});
    }

    bool Known() const { return samples_.size() >= 2 && samples_.back().game - samples_.front().game >= 100; }

    double MiBPer100Games() const
    {
        double meanGame = 0, meanKiB = 0;
        for (const Sample& s : samples_) {
            meanGame += s.game;
            meanKiB += static_cast<double>(s.kib);
        }
        meanGame /= static_cast<double>(samples_.size());
        meanKiB /= static_cast<double>(samples_.size());
        double covariance = 0, variance = 0;
        for (const Sample& s : samples_) {
            covariance += (s.game - meanGame) * (static_cast<double>(s.kib) - meanKiB);
            variance += (s.game - meanGame) * (s.game - meanGame);
        }
        return covariance / variance * 100.0 / 1024.0;
    }

    void Report() const
    {
        if (!Known())
            return;
        const Sample& first = samples_.front();
        const Sample& last = samples_.back();
        const double slope = MiBPer100Games();
        std::printf("kez-soak: VmRSS growth after game %d: %+.2f MiB per 100 games (fit over %zu samples; "
                    "game %d %lld kB, game %d %lld kB); goal <= %.1f MiB: %s\n",
                    kSettledFromGame, slope, samples_.size(), first.game, first.kib, last.game, last.kib,
                    kSettledGrowthGoalMiB, slope <= kSettledGrowthGoalMiB ? "met" : "NOT met");
    }

private:
    struct Sample {
        int game;
        long long kib;
    };
    std::vector<Sample> samples_;
};

int Soak(const Options& options)
{
    const Ref<FolderItem> resources = FolderItem::ResourceFolder();
    std::printf("kez-soak: %d games on the media in %s\n", options.games,
                resources ? qPrintable(resources->NativePath()) : "(no Resources folder)");
    std::fflush(stdout);

    const int reportEvery = options.games < 200 ? 10 : 100;
    Driver::Player player(options.stepTimeoutMs);
    if (options.trace)
        player.trace = [](const QString& step) { std::printf("game %d: %s\n", g_game, qPrintable(step)); };
    QElapsedTimer clock;
    clock.start();
    long long afterGame10 = -1;
    SettledGrowth settled;
    int gamesWithErrors = 0;
    for (g_game = 1; g_game <= options.games; ++g_game) {
        const Driver::Plan plan = Driver::SoakPlan(g_game - 1);
        const int errorsBefore = g_errors;
        if (!player.Play(plan)) {
            std::fprintf(stderr, "kez-soak: game %d (%s): %s\n", g_game, qPrintable(plan.Describe()),
                         qPrintable(player.Failure()));
            return 1;
        }
        if (g_errors != errorsBefore) {
            ++gamesWithErrors;
            std::fprintf(stderr, "kez-soak: game %d (%s) reported errors\n", g_game, qPrintable(plan.Describe()));
        }
        if (g_game == 10)
            afterGame10 = Driver::ResidentKiB();
        if (g_game % reportEvery == 0 || g_game == options.games) {
            const long long resident = Driver::ResidentKiB();
            settled.Add(g_game, resident);
            std::printf("game %5d  VmRSS %7lld kB  levels opened %6d  %7.1f s\n", g_game, resident,
                        player.LevelsOpened(), clock.elapsed() / 1000.0);
            std::fflush(stdout);
        }
    }
    g_game = 0;

    int status = 0;
    // The last sad tune may still be playing; give it time to finish.
    if (!Driver::WaitFor([] { return Sound::LivePlays() == 0; }, options.stepTimeoutMs)) {
        std::fprintf(stderr, "kez-soak: %d sound plays never finished\n", Sound::LivePlays());
        status = 1;
    }
    const long long final = Driver::ResidentKiB();
    std::printf("kez-soak: %d games, %d levels opened, %d unhandled errors (in %d games), %.1f s\n", options.games,
                player.LevelsOpened(), g_errors, gamesWithErrors, clock.elapsed() / 1000.0);
    if (g_errors)
        status = 1;
    if (afterGame10 > 0 && options.games >= 20 && final > 0) {
        const long long growth = final - afterGame10;
        std::printf("kez-soak: VmRSS after game 10 %lld kB, at the end %lld kB (%+lld kB)\n", afterGame10, final,
                    growth);
        if (growth > options.maxGrowthMiB * 1024) {
            std::fprintf(stderr, "kez-soak: memory grew by more than %ld MiB\n", options.maxGrowthMiB);
            status = 1;
        }
    }
    settled.Report();
    std::printf("kez-soak: %s\n", status == 0 ? "passed" : "FAILED");
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: kez-soak [--games N] [--step-timeout-ms MS] [--max-growth-mib MIB] [--trace]\n");
        return 64;
    }
    // A soak needs no screen; a display is used only when asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!Runtime::SetUp(argc, argv))
        return 1;
    Runtime::SetErrorReporter([](const QString& message) {
        ++g_errors;
        std::fprintf(stderr, "kez-soak: game %d: unhandled error: %s\n", g_game, qPrintable(message));
    });

    int status = 1;
    try {
        // The game's own start-up, with the soak queued behind the start screen.
        Runtime::InstallErrorCatcher();
        EarlyStartup();
        Framework::Initialise(LateStartup);
        QTimer::singleShot(0, qApp, [&status, &options] {
            status = Soak(options);
            Runtime::Quit(status);
        });
        Runtime::RunEventLoop();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kez-soak: start-up failed: %s\n", error.what());
        status = 1;
    }
    return Framework::Finish(status);
}
