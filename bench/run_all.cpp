// kez_bench_run: runs the benchmark programs that sit beside it in bin/ and
// prints one tab-separated row per measured item (item, measured, baseline,
// goal, met?) plus "note" rows; scripts/bench lays them out as a table.
//
//   kez_bench_run [--items start,level,click,memory] [--runs N]
//                 [--first-runs K] [--memory-runs M] [--suffix TEXT]
//
// Whole-process timings are taken here: the clock is read just before the
// spawn, and the child reports the CLOCK_MONOTONIC moment of its first
// paint, so the child's own teardown is not counted. Game and baselines
// take turns, and which goes first rotates.
//
// Children inherit this process's environment (and CPU affinity, so
// `taskset -c 0,1 kez_bench_run ...` gives 2-core figures); their stderr goes
// to <build>/bench-logs/. QT_QPA_PLATFORM is offscreen unless already set,
// and the audio sinks the game leaves out are left out for all (see main).

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kFrameMs = 16.7;
constexpr double kStartRatioGoal = 1.25;
constexpr double kMemoryHeadroomMiB = 64.0;
// Answer clicks timed in one process (kez_level_bench's BM_AnswerClick runs
// as many), and clip switches of the bare playbin set against them.
constexpr int kClicks = 60;

std::string g_binDir;
std::string g_logDir;
std::string g_suffix;

long long MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

struct ChildResult {
    long long spawnedNs = 0;
    int status = -1; // exit code, or -1 when it did not exit normally
    std::string out;
};

// No single program run takes longer than this; one that does is hung
// (seen: a stale lock left in /dev/shm by an audio library) and is killed.
constexpr int kChildTimeoutS = 300;

// Spawns bin/<program> with args, stdout captured, stderr appended to its log.
ChildResult Run(const std::string& program, const std::vector<std::string>& args = {})
{
    ChildResult result;
    const std::string path = g_binDir + "/" + program;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const std::string log = g_logDir + "/" + program + ".log";
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);

    pid_t pid = 0;
    result.spawnedNs = MonotonicNs();
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        std::fprintf(stderr, "kez_bench_run: cannot start %s: %s\n", path.c_str(), std::strerror(spawned));
        return result;
    }
    const long long deadline = result.spawnedNs + kChildTimeoutS * 1'000'000'000LL;
    char buffer[4096];
    for (;;) {
        pollfd readable{pipeFds[0], POLLIN, 0};
        const long long leftMs = (deadline - MonotonicNs()) / 1'000'000;
        const int ready = leftMs > 0 ? poll(&readable, 1, static_cast<int>(leftMs)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            std::fprintf(stderr, "kez_bench_run: %s took over %d s; killed\n", program.c_str(), kChildTimeoutS);
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        result.out.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The "key value" lines a probe prints.
std::map<std::string, long long> KeyValues(const std::string& out)
{
    std::map<std::string, long long> values;
    std::istringstream lines(out);
    std::string key;
    long long value;
    while (lines >> key >> value)
        values[key] = value;
    return values;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

std::string Fmt(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Ms(double ms) { return std::isnan(ms) ? "failed" : Fmt(ms < 10 ? "%.2f ms" : "%.1f ms", ms); }
std::string MiB(double mib) { return std::isnan(mib) ? "failed" : Fmt("%.1f MiB", mib); }

void Row(const std::string& item, const std::string& measured, const std::string& baseline, const std::string& goal,
         const std::string& met)
{
    std::printf("row\t%s%s\t%s\t%s\t%s\t%s\n", item.c_str(), g_suffix.c_str(), measured.c_str(), baseline.c_str(),
                goal.c_str(), met.c_str());
    std::fflush(stdout);
}

void Note(const std::string& text)
{
    std::printf("note\t%s%s%s\n", text.c_str(), g_suffix.empty() ? "" : " —", g_suffix.c_str());
    std::fflush(stdout);
}

void Progress(const std::string& text) { std::fprintf(stderr, "  %s%s\n", text.c_str(), g_suffix.c_str()); }

// ---- (a) cold start --------------------------------------------------------

std::optional<double> PaintedAfterMs(const std::string& program)
{
    const ChildResult r = Run(program);
    const auto values = KeyValues(r.out);
    const auto painted = values.find("painted");
    if (r.status != 0 || painted == values.end())
        return std::nullopt;
    return (painted->second - r.spawnedNs) / 1e6;
}

void MeasureStart(int runs)
{
    // The game, the bare window, and the bare window with the GStreamer
    // libraries loaded at start: the last tells what the game saves by
    // opening its media module only after the first paint.
    const std::vector<std::string> programs = {"kez-bench-start", "kez-baseline-window",
                                               "kez-baseline-window-gstreamer"};
    Progress("cold start: " + std::to_string(runs) + " runs each, in turn");
    // One unmeasured run each: the first spawn also pages the programs and
    // the media in.
    for (const std::string& program : programs)
        PaintedAfterMs(program);
    std::vector<std::vector<double>> ms(programs.size());
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        // Which one goes first rotates, so none always follows the same one.
        for (size_t k = 0; k < programs.size(); ++k) {
            const size_t p = (k + static_cast<size_t>(i)) % programs.size();
            if (const auto painted = PaintedAfterMs(programs[p]))
                ms[p].push_back(*painted);
            else
                ++failures;
        }
    }
    const double g = Median(ms[0]), b = Median(ms[1]), withLibraries = Median(ms[2]), ratio = g / b;
    Row("(a) cold start to start screen painted", Ms(g), Ms(b), "<= 1.25x baseline",
        std::isnan(ratio) ? "failed" : Fmt(ratio <= kStartRatioGoal ? "yes (%.2fx)" : "NO (%.2fx)", ratio));
    Note("cold start of the bare window with the GStreamer libraries linked (the game opens them after its first "
         "paint): "
         + Ms(withLibraries) + Fmt(" (%.2fx the bare window)", withLibraries / b));
    if (failures)
        Note(std::to_string(failures) + " start runs failed (see bench-logs/)");
}

// ---- (b), (c) level screens and answer clicks ------------------------------

struct BenchEntry {
    double timeMs = NAN; // manual time, per iteration (mean)
    double medianMs = NAN;
    double p90Ms = NAN;
    double maxMs = NAN;
    double toFirstFrameMs = NAN;
    double closeMedianMs = NAN;
    double closeMaxMs = NAN;
    double paintedMedianMs = NAN;
    std::string error;
};

double ToMs(double value, const QString& unit)
{
    if (unit == QLatin1String("ns"))
        return value / 1e6;
    if (unit == QLatin1String("us"))
        return value / 1e3;
    if (unit == QLatin1String("s"))
        return value * 1e3;
    return value;
}

std::map<std::string, BenchEntry> RunLevelBench(const std::string& filter)
{
    std::map<std::string, BenchEntry> entries;
    const ChildResult r = Run("kez_level_bench", {"--benchmark_filter=" + filter, "--benchmark_format=json"});
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out));
    for (const QJsonValue value : doc.object().value(QStringLiteral("benchmarks")).toArray()) {
        const QJsonObject b = value.toObject();
        BenchEntry e;
        const QString unit = b.value(QStringLiteral("time_unit")).toString();
        e.timeMs = ToMs(b.value(QStringLiteral("real_time")).toDouble(NAN), unit);
        e.medianMs = b.value(QStringLiteral("median_ms")).toDouble(NAN);
        e.p90Ms = b.value(QStringLiteral("p90_ms")).toDouble(NAN);
        e.maxMs = b.value(QStringLiteral("max_ms")).toDouble(NAN);
        e.toFirstFrameMs = b.value(QStringLiteral("to_first_frame_ms")).toDouble(NAN);
        e.closeMedianMs = b.value(QStringLiteral("close_median_ms")).toDouble(NAN);
        e.closeMaxMs = b.value(QStringLiteral("close_max_ms")).toDouble(NAN);
        e.paintedMedianMs = b.value(QStringLiteral("painted_median_ms")).toDouble(NAN);
        if (b.value(QStringLiteral("error_occurred")).toBool())
            e.error = b.value(QStringLiteral("error_message")).toString().toStdString();
        // "BM_LevelOpen/3/iterations:20/manual_time" -> "BM_LevelOpen/3"
        std::string name = b.value(QStringLiteral("name")).toString().toStdString();
        name = name.substr(0, name.find("/iterations"));
        entries[name] = e;
    }
    if (entries.empty())
        std::fprintf(stderr, "kez_bench_run: kez_level_bench gave no results (exit %d)\n", r.status);
    return entries;
}

// Met when even the slowest figure is within a frame; "median only" when
// the typical one is and the slowest is not.
std::string Verdict(double median, double slowest)
{
    if (std::isnan(median))
        return "failed";
    if (median > kFrameMs)
        return "NO";
    return std::isnan(slowest) || slowest <= kFrameMs ? "yes" : "median only";
}

std::string Spread(double median, double p90, double max)
{
    return Ms(median) + " (p90 " + Fmt("%.1f", p90) + ", max " + Fmt("%.1f", max) + ")";
}

// A bare playbin doing what an answer click does: a clip given to it while it
// plays the countdown, kClicks times.
std::string BareSwitch(const std::vector<std::string>& how)
{
    std::vector<std::string> args = {"--switch", std::to_string(kClicks)};
    args.insert(args.end(), how.begin(), how.end());
    const auto bare = KeyValues(Run("kez-baseline-movie", args).out);
    if (!bare.count("switch_median_us") || !bare.count("switch_p90_us") || !bare.count("switch_max_us"))
        return "failed";
    return Spread(bare.at("switch_median_us") / 1e3, bare.at("switch_p90_us") / 1e3, bare.at("switch_max_us") / 1e3);
}

// The bare window like a level screen, its pictures decoded beforehand:
// median open, slowest open and median open to first paint, in ms.
struct BareLevelWindow {
    double openMs = NAN;
    double openMaxMs = NAN;
    double paintedMs = NAN;
};

BareLevelWindow BareLevelOpen()
{
    const auto values = KeyValues(Run("kez-baseline-level-window").out);
    const auto ms = [&](const char* key) { return values.count(key) ? values.at(key) / 1e3 : NAN; };
    return {ms("open_median_us"), ms("open_max_us"), ms("painted_median_us")};
}

void MeasureLevelsAndClicks(bool levels, bool clicks, int firstRuns)
{
    // The first open and the first click, once per fresh process.
    Progress("first level open and first click: " + std::to_string(firstRuns) + " fresh processes");
    std::vector<double> firstOpen, firstFrame, firstClick;
    std::set<std::string> errors;
    for (int i = 0; i < firstRuns; ++i) {
        auto entries = RunLevelBench("^BM_First(LevelOpen|AnswerClick)/");
        for (const auto& [name, e] : entries) {
            if (!e.error.empty()) {
                errors.insert(name + ": " + e.error);
                continue;
            }
            if (name == "BM_FirstLevelOpen") {
                firstOpen.push_back(e.timeMs);
                firstFrame.push_back(e.toFirstFrameMs);
            } else if (name == "BM_FirstAnswerClick") {
                firstClick.push_back(e.timeMs);
            }
        }
    }

    Progress("warm level opens (ten levels) and later clicks");
    std::string warmFilter = levels && clicks ? "^BM_(LevelOpen|AnswerClick)/"
                             : levels         ? "^BM_LevelOpen/"
                                              : "^BM_AnswerClick/";
    auto warm = RunLevelBench(warmFilter);

    if (levels) {
        const double first = Median(firstOpen);
        Row("(b) level open, first in process", Ms(first), "-", "(none)", std::isnan(first) ? "failed" : "-");
        Note("first level open to the countdown's first frame shown: " + Ms(Median(firstFrame)));
        std::vector<double> medians, paintedMedians;
        double worst = NAN, slowestOpen = NAN, slowestClose = NAN;
        std::vector<double> closeMedians;
        int worstLevel = 0;
        for (int level = 1; level <= 10; ++level) {
            const auto it = warm.find("BM_LevelOpen/" + std::to_string(level));
            if (it == warm.end() || !it->second.error.empty()) {
                if (it != warm.end())
                    errors.insert(it->first + ": " + it->second.error);
                continue;
            }
            medians.push_back(it->second.medianMs);
            if (std::isnan(worst) || it->second.medianMs > worst) {
                worst = it->second.medianMs;
                worstLevel = level;
            }
            slowestOpen = std::isnan(slowestOpen) ? it->second.maxMs : std::max(slowestOpen, it->second.maxMs);
            closeMedians.push_back(it->second.closeMedianMs);
            paintedMedians.push_back(it->second.paintedMedianMs);
            slowestClose =
                std::isnan(slowestClose) ? it->second.closeMaxMs : std::max(slowestClose, it->second.closeMaxMs);
        }
        // The ten levels differ in their pictures; each is opened 20 times
        // and judged by its median, so one stray open does not decide.
        const std::string measured = medians.size() == 10
                                         ? Ms(Median(medians)) + " (worst level " + std::to_string(worstLevel) + ": "
                                               + Fmt("%.1f ms", worst) + ")"
                                         : "failed";
        Progress("bare window like a level screen, its pictures decoded beforehand");
        const BareLevelWindow bare = BareLevelOpen();
        Row("(b) level open, warm (median / worst of 10 levels)", measured,
            Ms(bare.openMs) + " (bare window, four pictures decoded)", "<= 16.7 ms",
            medians.size() == 10 ? Verdict(Median(medians), worst) : "failed");
        Note("warm level open until its first paint has gone through, median of the ten levels: "
             + Ms(Median(paintedMedians)) + "; the bare window: " + Ms(bare.paintedMs) + " (its slowest open "
             + Ms(bare.openMaxMs) + ")");
        if (medians.size() == 10) {
            Note("slowest single warm level open of the 200: " + Ms(slowestOpen));
            Note("level close (the screen and its movie let go), median of the ten levels: " + Ms(Median(closeMedians))
                 + ", slowest of the 200: " + Ms(slowestClose));
        }
    }
    if (clicks) {
        const std::string laterClicks = "(c) later answer click (" + std::to_string(kClicks) + " clicks)";
        const double first = Median(firstClick);
        Row("(c) first answer click (53 clips + player)", Ms(first), "-", "ideally < 16.7 ms",
            std::isnan(first)  ? "failed"
            : first < kFrameMs ? "yes"
                               : "NO");
        Progress("bare playbin: a clip replacing the countdown, " + std::to_string(kClicks) + " times each way");
        const std::string baseline = BareSwitch({});
        Note("bare playbin, the clip in a new playbin and the old one stopped on another thread: "
             + BareSwitch({"--fresh"}));
        const auto it = warm.find("BM_AnswerClick");
        if (it == warm.end() || !it->second.error.empty()) {
            if (it != warm.end())
                errors.insert(it->first + ": " + it->second.error);
            Row(laterClicks, "failed", baseline, "<= 16.7 ms max", "failed");
        } else {
            const BenchEntry& e = it->second;
            Row(laterClicks, Spread(e.medianMs, e.p90Ms, e.maxMs), baseline, "<= 16.7 ms max",
                Verdict(e.medianMs, e.maxMs));
        }
    }
    for (const std::string& error : errors)
        Note("error: " + error);
}

// ---- (d) peak memory -------------------------------------------------------

void MeasureMemory(int runs)
{
    Progress("peak RSS: " + std::to_string(runs) + " runs each");
    std::vector<double> game, bare;
    std::map<std::string, long long> pictures;
    for (int i = 0; i < runs; ++i) {
        const ChildResult g = Run("kez-bench-memory");
        const auto gv = KeyValues(g.out);
        if (g.status == 0 && gv.count("vmhwm_kib")) {
            game.push_back(gv.at("vmhwm_kib") / 1024.0);
            pictures = gv;
        }
        const ChildResult b = Run("kez-baseline-movie");
        const auto bv = KeyValues(b.out);
        if (b.status == 0 && bv.count("vmhwm_kib"))
            bare.push_back(bv.at("vmhwm_kib") / 1024.0);
    }
    const double g = Median(game), b = Median(bare);
    std::string met = "failed";
    if (!std::isnan(g) && !std::isnan(b))
        met = Fmt(g <= b + kMemoryHeadroomMiB ? "yes (+%.1f MiB)" : "NO (+%.1f MiB)", g - b);
    Row("(d) peak RSS after all ten levels", MiB(g), MiB(b), "<= baseline + 64 MiB", met);
    if (!pictures.empty()) {
        Note(Fmt("question pictures held: %.0f", static_cast<double>(pictures["question_pictures"]))
             + Fmt(", encoded %.1f MiB", pictures["encoded_bytes"] / 1048576.0)
             + Fmt(" (decoded they would take %.0f MiB)", pictures["decoded_bytes"] / 1048576.0)
             + Fmt("; countdowns started: %.0f of 10", static_cast<double>(pictures["countdowns_started"])));
    }
}

std::string DirName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

int main(int argc, char** argv)
{
    std::set<std::string> items = {"start", "level", "click", "memory"};
    int runs = 30, firstRuns = 5, memoryRuns = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--items" && hasValue) {
            items.clear();
            std::istringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');)
                items.insert(item);
        } else if (arg == "--runs" && hasValue) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--first-runs" && hasValue) {
            firstRuns = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--memory-runs" && hasValue) {
            memoryRuns = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--suffix" && hasValue) {
            g_suffix = argv[++i];
        } else {
            std::fprintf(stderr, "usage: kez_bench_run [--items start,level,click,memory] [--runs N] [--first-runs K]\n"
                                 "                     [--memory-runs M] [--suffix TEXT]\n");
            return 2;
        }
    }

    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    g_binDir = len > 0 ? DirName(std::string(self, static_cast<size_t>(len))) : ".";
    g_logDir = DirName(g_binDir) + "/bench-logs";
    mkdir(g_logDir.c_str(), 0755);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The game leaves the JACK and OpenAL sinks out of GStreamer's automatic
    // audio output (Runtime::SetUp); the bare baselines get the same here,
    // so both sides open the same sinks, and neither can hang on the lock
    // JACK's client library may leave behind.
    if (!std::getenv("GST_PLUGIN_FEATURE_RANK"))
        setenv("GST_PLUGIN_FEATURE_RANK", "jackaudiosink:NONE,openalsink:NONE", 1);

    if (items.count("start"))
        MeasureStart(runs);
    if (items.count("level") || items.count("click"))
        MeasureLevelsAndClicks(items.count("level") > 0, items.count("click") > 0, firstRuns);
    if (items.count("memory"))
        MeasureMemory(memoryRuns);
    return 0;
}
