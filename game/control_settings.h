#pragma once

#include "platform/settings.h"

#include <QRect>
#include <QString>

// The settings lists of the game's windows and controls, built in the one
// order every list of the game uses.

// Where a control sits: its name, its containing control (empty: the
// window), its rectangle in window coordinates and its tab index.
struct ControlPlace {
    const char* name;
    const char* parent; // nullptr: the list has no InitialParent entry
    QRect rect;
    int tabIndex;
    bool visible = true;
};

// The shared frame of every window of the game.
const Settings& WindowFrameSettings();

struct ButtonLook {
    const char* caption;
    bool isDefault;
    const char* font;
    float textSize;
};

Settings PushButtonSettings(const ControlPlace& place, const ButtonLook& look);
Settings CanvasSettings(const ControlPlace& place, const char* helpTag = "");
Settings ImageWellSettings(const ControlPlace& place);
Settings TextFieldSettings(const ControlPlace& place);
Settings MoviePlayerSettings(const ControlPlace& place);
Settings TimerSettings(std::int64_t period, std::int64_t mode);
