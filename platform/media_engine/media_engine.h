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
// user-interface thread and the worker (SoundOutput): a sound server that
// never answers costs the game its sound and nothing else.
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

// On the media worker: a step of a pipeline's play (its start, a rewind,
// its stop), taken once the step `after` has returned. One with a real
// audio output may wait on the sound server for good (opening its device,
// a flushing seek, a stop): it is taken away from the worker (see
// MediaWorker::RunAside), so a stuck sound server holds up no later play.
// The future is ready once the step has returned; it is invalid when the
// step was not taken (no thread could be had for it: the worker itself
// never waits on the sound library).
std::shared_future<void> Steer(MediaBackend* backend, MediaPipeline* pipeline, std::shared_future<void> after,
                               std::function<void()> step);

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
// Tests of a slow first audio check: every check from now on answers only
// after this long.
void HoldAudioCheckForTests(int ms);

} // namespace MediaEngine
