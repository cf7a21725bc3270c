#pragma once

#include "tools/movies/clip_styles.h"

#include <QRectF>

class QPainter;

// The animated layer behind a clip's caption. Effects are pure functions of
// time: a frame can be painted in any order and always looks the same.
namespace Effects {

struct Frame {
    QRectF area;
    double t = 0;       // seconds since the clip started
    double seconds = 1; // clip length
    int variant = 0;    // varies scatter patterns between clips
    double Progress() const { return seconds > 0 ? t / seconds : 1; }
};

void Paint(QPainter& painter, ClipStyles::Effect effect, const ClipStyles::Palette& palette, const Frame& frame);

// Where the caption sits: centred, or low for effects with a central figure.
double CaptionCenterY(ClipStyles::Effect effect, const QRectF& area);

} // namespace Effects
