#pragma once

#include <QImage>

// The front screen: the game's name, and plates for the controls the game
// lays over it (start button, three link tiles, a small quit button).
QImage PaintTitlePicture();
