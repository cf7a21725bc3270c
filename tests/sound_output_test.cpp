// The sound output's health and the run's end, as the media engine sees
// them: a slow but healthy output keeps its sound, a play with a real
// output never starts on the worker itself, and the run's end counts the
// stops that work under way hands aside.

#include "driver/wait.h"
#include "platform/media_engine/media_engine.h"
#include "platform/media_engine/media_worker.h"
#include "platform/media_engine/playback.h"
#include "support/layout_run.h"
#include "support/media_files.h"
#include "support/qt_app.h"
#include "support/reported_errors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Driver::kEventTimeoutMs;
using Driver::WaitFor;

// An output that plays in real time and is heard nowhere.
constexpr char kHealthyOutput[] = "fakesink sync=true";

// Plays on a healthy output, with every report caught.
class SoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        errors_.emplace();
        ASSERT_TRUE(MediaEngine::Start());
        MediaEngine::SetAudioOutputForTests(kHealthyOutput);
        ASSERT_TRUE(WaitFor([] { return MediaEngine::AudioOutput() != MediaEngine::Audio::Unknown; }));
        ASSERT_EQ(MediaEngine::AudioOutput(), MediaEngine::Audio::Usable);
    }

    std::optional<ReportedErrors> errors_; // made once the application is
    MediaFiles files_;
};

// Work on the worker that hands a stop aside after the run's end began:
// the stop is taken, and the end waits for it. One that never returns
// (a sound server that never answers) makes the end say so, and the
// process then takes the quick way out.
void DrainWithAStopHandedAsideLate(bool stopHangs, bool expectAllFinished)
{
    auto release = std::make_shared<std::promise<void>>();
    auto stopRan = std::make_shared<std::atomic<bool>>(false);
    auto handedAside = std::make_shared<std::atomic<bool>>(false);
    auto drainBegun = std::make_shared<std::promise<void>>();
    ASSERT_TRUE(MediaWorker::Post([=, begun = drainBegun->get_future().share()] {
        begun.wait_for(2s);
        std::this_thread::sleep_for(20ms);
        *handedAside = MediaWorker::RunAside([=, hung = release->get_future().share()] {
            if (stopHangs)
                hung.wait();
            *stopRan = true;
        });
    }));
    drainBegun->set_value();
    EXPECT_EQ(MediaWorker::Drain(1000ms), expectAllFinished);
    EXPECT_TRUE(*handedAside) << "a stop handed aside during the run's end was refused";
    EXPECT_EQ(*stopRan, !stopHangs);
    release->set_value();
}

// The run's end takes the worker for the rest of the process: each case
// runs in a process of its own.
const ScenarioRow kRunsEnd[] = {
    {"WaitsForAStopHandedAsideByWorkUnderWay", FixtureWithout({}), [] { DrainWithAStopHandedAsideLate(false, true); }},
    {"SaysWhenAStopHandedAsideByWorkUnderWayIsStuck", FixtureWithout({}),
     [] { DrainWithAStopHandedAsideLate(true, false); }},
};

SCENARIO_TABLE(RunsEnd, ::testing::Test, kRunsEnd);

// Plays that take long to start on a healthy output (a loaded machine, a
// cold first run) get the output probed; it answers in time, and none of
// them loses its sound.
TEST_F(SoundOutputTest, SlowPlaysOnAHealthyOutputKeepTheirSound)
{
    const QString movie = files_.Movie("clip.mp4", 0.4);
    const QString sound = files_.Mp3("beep.mp3", 0.4);
    // Past the moment a held play gets the output probed, and past the
    // probe's deadline.
    Playback::HoldStartsForTests(2500);
    int ended = 0;
    std::vector<std::unique_ptr<Playback>> plays;
    for (const auto& [kind, path] : {std::pair{Playback::Kind::Movie, movie}, std::pair{Playback::Kind::Movie, movie},
                                     std::pair{Playback::Kind::Sound, sound}}) {
        plays.push_back(std::make_unique<Playback>(
            kind, Playback::Handlers{
                      [&] { ++ended; }, [&](const QString& problem) { ADD_FAILURE() << problem.toStdString(); }, {}}));
        plays.back()->Load(path);
        plays.back()->Play();
    }
    EXPECT_TRUE(WaitFor([&] { return ended == 3; })) << ended << " of 3 ended";
    Playback::HoldStartsForTests(0);
    for (const auto& play : plays)
        EXPECT_TRUE(play->HasSound());
    EXPECT_EQ(MediaEngine::AudioOutput(), MediaEngine::Audio::Usable);
    EXPECT_TRUE(errors_->None());
}

// With no thread to start it beside the worker, a play with a real output
// is never started on the worker itself (which would then wait on the
// sound library): it plays silently. The missing thread is said once.
TEST_F(SoundOutputTest, WithNoThreadBesideTheWorkerPlaysGoOnSilentlyAndItIsSaidOnce)
{
    const QString movie = files_.Movie("clip.mp4", 0.3);
    MediaWorker::FailThreadStartsForTests(true);
    // The pool's idle threads go after a while; only then is none left.
    ASSERT_TRUE(WaitFor([] { return MediaWorker::AsideThreads() == 0; }, 30000));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        bool ended = false;
        Playback play(
            Playback::Kind::Movie,
            {[&] { ended = true; }, [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); }, {}});
        play.Load(movie);
        play.Play();
        ASSERT_TRUE(WaitFor([&] { return ended; }, kEventTimeoutMs));
        EXPECT_FALSE(play.HasSound());
    }
    const QStringList reports = errors_->Messages();
    ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports.front().contains(QStringLiteral("a media thread cannot be started")))
        << reports.front().toStdString();
    MediaWorker::FailThreadStartsForTests(false);
}

} // namespace
