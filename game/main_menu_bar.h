#pragma once

#include "platform/menu.h"

namespace kez {

// The one menu bar of the application: File with Quit, and Edit with the
// usual editing items. Every window shows this very object.
class MainMenuBar : public ::MenuBar {
public:
    MainMenuBar();

private:
    void Untitled0(); // the File menu
    void Untitled1(); // the Edit menu
};

} // namespace kez

// The shared menu bar, built on the first call.
Ref<kez::MainMenuBar> MainMenuBar();
