#pragma once

#include "tools/media_inventory.h"

#include <QImage>
#include <QString>

// The strip shown once a level is finished: the level's name on the left, a
// calm middle where the game puts its buttons, and the ten-rung ladder.
namespace Badges {

constexpr int kCount = int(MediaInventory::kBadgePictures.size());
static_assert(kCount == MediaInventory::kLevelCount, "every level needs a badge");

// The badge picture of the level, from the game's list: "kez_starter" for
// level 1 ... "kez_zelnir" for level 10.
QString PictureName(int level);

// "LEVEL 1 · STARTER" ...: the rank is the picture's name after "kez_".
QString Caption(int level);

QImage Paint(int level);

} // namespace Badges
