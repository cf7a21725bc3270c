#pragma once

#include "media_engine.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class MediaBackend;
struct PipelineLook;

// The sound output's health, for the whole run, in one place: the check
// when the media stack starts, the verdict that the output stopped
// answering, and from then on silence for every new play.
//
// Whether the output works is only ever asked of the output itself: a tiny
// sound played through a new output of the same kind, away from the media
// worker, which must take each of its steps within a deadline. What a stuck
// sound server blocks on inside the sound library (opening the device, a
// format query, a new stream, a state change) does not matter: the probe
// blocks on it too, and the deadline says so. A healthy output answers the
// probe in moments, a busy machine only slows its steps down, and the play
// keeps its sound.
namespace SoundOutput {

using Clock = std::chrono::steady_clock;

// On the worker, once the media stack runs: checks the output away from
// the worker. Until the answer comes, MediaEngine::AudioOutput() is Unknown.
void Check(MediaBackend* backend);

MediaEngine::Audio Verdict();

// On the worker: where a new pipeline sends its sound, empty for nowhere.
// While the check is under way it waits for the answer, a bounded moment
// after the check began, so a play started early still gets its sound.
std::string ForNewPipeline();

// No sound for the rest of the run, said once to the player: `problem` says
// what the output did. Any thread.
void Failed(const QString& problem);

// The media stack is off for the run: no sound, and nothing to say.
void Off();

// One play with a real output, look after look on the worker. Its sound is
// held when the play is not playing yet, or plays with sound in it that no
// longer moves; held for a moment, the output is probed.
class PlayWatch {
public:
    explicit PlayWatch(Clock::time_point began) : heldSince_(began) {}

    // True when the play must go on silently: its sound is held and the
    // output is found stuck.
    bool MustGoSilent(MediaBackend* backend, const PipelineLook& look);

private:
    std::optional<Clock::time_point> heldSince_;
    std::uint64_t taken_ = 0;
};

// Tests without a sound card: sound goes to this pipeline description
// instead of the automatic output (MediaEngine checks it afresh).
void SetForTests(const char* description);
// Tests of a slow first check: every check from now on answers only after
// this long.
void HoldCheckForTests(std::chrono::milliseconds hold);

} // namespace SoundOutput
