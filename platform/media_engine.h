#pragma once

#include <functional>

struct _GstElement;

// The media stack under movies and sounds. It is started on the first movie
// or sound, or in the background once the first screen is up, never before
// that. Whether sound can be heard is found out away from the
// user-interface thread: until a working audio output has answered, movies
// play silently and sounds are skipped, so a sound server that never
// answers cannot freeze the game.
namespace MediaEngine {

// Starts the media stack once; false when it cannot be had (nothing then
// plays, and every movie ends at once). Safe from any thread.
bool Start();
// Starts it on a thread of its own, delayMs after the event loop gets here,
// so the first screen that plays finds it ready and its sound checked.
void StartInBackground(int delayMs);

enum class Audio { Unknown, Usable, Unusable };
// What the check of the audio output found so far.
Audio AudioOutput();

// Runs work that may wait on GStreamer's threads (stopping a pipeline) away
// from the user-interface thread; the process's exit waits for it a little.
// Each piece of work gets a thread of its own: a pipeline whose stop hangs
// on a stuck device holds up only itself, never the ones retired after it.
void RunAside(std::function<void()> work);

// A new audio output element (floating reference sunk: the caller owns
// it), or nothing.
_GstElement* MakeAudioSink();

// Tests without a sound card: sound goes to this pipeline description
// instead of the automatic output, and the output is checked afresh.
void SetAudioOutputForTests(const char* description);

} // namespace MediaEngine
