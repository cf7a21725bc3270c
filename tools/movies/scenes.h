#pragma once

#include "tools/movies/clip_styles.h"

class QPainter;

// Frame painters for the game's movies; each paints the whole frame at
// time t of a movie lasting the given seconds.
namespace Scenes {

// A big number counting down from steps to 1 (0 on the last frame) inside a
// ring that empties as time runs out.
void PaintCountdown(QPainter& painter, double t, double seconds, int steps);

// A right or wrong answer clip in the given style.
void PaintClip(QPainter& painter, const ClipStyles::ClipStyle& style, double t, double seconds);

// The victory movie at the end of the game.
void PaintFinish(QPainter& painter, double t, double seconds);

} // namespace Scenes
