#pragma once

#include "tools/sound/tone_synth.h"

#include <vector>

// The game's sounds, each fitted to the length of the clip it plays under.
// Variants give each clip its own tune from the same few recipes.
namespace Tunes {

using Notes = std::vector<ToneSynth::Note>;

// One tick per step of the countdown, brighter over the last five.
Notes CountdownTicks(double seconds, int steps);

// A short rising arpeggio for a right answer.
Notes RisingJingle(int variant, double seconds);

// A falling phrase or slide for a wrong answer.
Notes FallingSound(int variant, double seconds);

// Brass-like fanfare for finishing the game.
Notes Fanfare(double seconds);

// A slow, sad descending phrase.
Notes SadTune(double seconds);

} // namespace Tunes
