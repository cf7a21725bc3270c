#pragma once

#include <QImage>
#include <QString>

// The strip shown once a level is finished: the level's name on the left, a
// calm middle where the game puts its buttons, and the ten-rung ladder.
namespace Badges {

constexpr int kCount = 10;

// "kez_starter" for level 1 ... "kez_zelnir" for level 10.
QString PictureName(int level);

// "LEVEL 1 · STARTER" ...
QString Caption(int level);

QImage Paint(int level);

} // namespace Badges
