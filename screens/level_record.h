#pragma once

#include "media/catalogue.h"

#include <cstdint>

class Window;

// Where a level screen puts its movie player. Both keep the same rectangle:
// inside the television frame, made last as its child; or made first on the
// window, with the frame made after it on top.
enum class PlayerPlacement { LastInsideFrame, FirstOnWindow };

// Everything that tells one level screen from another.
struct LevelRecord {
    int level; // 1..10: picks the question pictures and the answer key
    const char* className;
    PictureAccessor badge;      // backdrop of the level banner
    std::int64_t* answerGlobal; // Module1.LevelNAnswer
    Window* (*self)();          // this level's implicit-instance accessor
    Window* (*nextScreen)();    // shown after a right answer
    PlayerPlacement placement;
    int textFieldTop;          // the key-swallowing field sits above the content area
    bool textFieldNamesWindow; // its settings say InitialParent "" (level 1 only)
    int quitButtonWidth;
    int answerAreaTop; // top row of answer areas
    int answerAreaHeight;
};

// The records of the ten levels, in level order.
const LevelRecord& LevelRecordOf(int level);
