#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <future>
#include <string>

class MediaBackend;
struct MediaPipeline;

// The media stack under movies and sounds: the media module, opened and
// started on the media worker (see MediaWorker) on the first movie or
// sound, or in the background once the first screen is up, never before
// that, so the program does not even map the media libraries until then.
// Whether sound can be heard is found out away from both the
// user-interface thread and the worker: a sound server that never answers
// costs the game its sound and nothing else.
namespace MediaEngine {

// Starts the media stack once and waits for it; false when it cannot be had
// (nothing then plays, and every movie ends at once). For tests and tools:
// the game itself never waits for it.
bool Start();
// Starts it on the media worker, delayMs after the event loop gets here, so
// the first screen that plays finds it ready and its sound checked.
void StartInBackground(int delayMs);

enum class Audio { Unknown, Usable, Unusable };
// What the check of the audio output found so far.
Audio AudioOutput();
// The media stack was tried and cannot be had.
bool Unavailable();

// Runs work on the media worker, after the media stack was started there;
// the work gets the media module, or nothing when it cannot be had (also
// when the worker itself cannot run: the work then runs at once, where it
// was given).
void Run(std::function<void(MediaBackend* backend)> work);
// From the worker or a media library's thread, once the media stack runs:
// runs work on the worker; dropped when the run has ended.
void RunFromMediaThread(std::function<void(MediaBackend* backend)> work);
// From the worker, once the media stack runs: runs work on the worker once
// `delay` has passed; dropped when the run ends first.
void RunAfter(std::chrono::milliseconds delay, std::function<void(MediaBackend* backend)> work);

// On the media worker: where a new pipeline sends its sound, empty for
// nowhere. While the check of the audio output is under way it waits for
// the verdict, a bounded moment after the check began, so a play started
// early still gets its sound.
std::string AudioOutputForNewPipeline();

// On the media worker: starts a pipeline playing. One with a real audio
// output opens its device as it starts, which blocks for good on a sound
// server that took the connection and never answers: it starts away from
// the worker (see MediaWorker::RunAside). `started` is set once the start
// has returned.
std::shared_future<void> Play(MediaBackend* backend, MediaPipeline* pipeline);

// On the media worker: stops a pipeline and lets go of it, once its start
// (from Play) has returned. One with a real audio output is stopped away
// from the worker: a stop that hangs on a stuck sound server holds up no
// later play.
void Discard(MediaBackend* backend, MediaPipeline* pipeline, std::shared_future<void> started);

// On the media worker: the audio output failed or stopped answering during
// a play. Every play from now on is silent, with no new check; the player
// hears of it once per run.
void AudioOutputFailed(const QString& problem);

// The end of the run: the media worker finishes what it was given, a short
// moment at most. False when work is still stuck in the media libraries
// (a sound server that never answers): the process must then end at once,
// without static destructors or unloading the media libraries under it.
bool Finish();

// Tests without a sound card: sound goes to this pipeline description
// instead of the automatic output, and the output is checked afresh; or,
// with `checkAgain` false, the verdict on the output before it stands (an
// output that fails only once it plays).
void SetAudioOutputForTests(const char* description, bool checkAgain = true);
// Tests of a slow audio check: every check from now on answers only after
// this long.
void HoldAudioCheckForTests(int ms);

} // namespace MediaEngine
