#pragma once

#include <QFont>

class Configurable;

// The font that a control's TextFont, TextSize, Bold, Italic and Underline
// settings describe. "System" is the system font; "Arial Black" falls back
// to the heaviest sans-serif font Debian ships; a size of 0 is the system
// size.
QFont FontFromSettings(const Configurable& control);
