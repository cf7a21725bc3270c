#pragma once

#include "tools/media_inventory.h"

#include <QColor>
#include <QString>

// What makes each short clip its own: caption, colours, the animated
// effect behind the caption and how the caption comes in. The clips are
// numbered like their files in the game's clip lists (c1..c16, w1..w37) and
// built from small tables, so neighbouring clips differ in every respect.
namespace ClipStyles {

constexpr int kCelebrationCount = int(MediaInventory::kCorrectClips.size());
constexpr int kWrongCount = int(MediaInventory::kWrongClips.size());

enum class Effect {
    Confetti,
    Stars,
    Rays,
    Fireworks,
    Balloons, // for right answers
    Cross,
    SadFace,
    Cracks,
    Rain,
    Stripes, // for wrong ones
};

enum class Entrance { Pop, Drop, Shake, Zoom };

struct Palette {
    QColor top;
    QColor bottom;
    QColor accent;
    QColor caption;
};

struct ClipStyle {
    int variant = 0; // seeds the effect and picks the tune
    QString caption;
    Palette palette;
    Effect effect = Effect::Confetti;
    Entrance entrance = Entrance::Pop;
};

ClipStyle Celebration(int number); // 1..kCelebrationCount
ClipStyle Wrong(int number);       // 1..kWrongCount

} // namespace ClipStyles
