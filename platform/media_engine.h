#pragma once

// The media stack under movies and sounds. It is started on the first movie
// or sound, never during start-up. Whether sound can be heard is found out
// away from the user-interface thread: until a working audio output has
// answered, movies play silently and sounds are skipped, so a sound server
// that never answers cannot freeze the game.
namespace MediaEngine {

// Starts the media stack once; false when it cannot be had (nothing then
// plays, and every movie ends at once).
bool Start();

enum class Audio { Unknown, Usable, Unusable };
// What the check of the audio output found so far.
Audio AudioOutput();

} // namespace MediaEngine
