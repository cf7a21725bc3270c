#pragma once

#include "platform/application.h"

namespace kez {

// The game's application object.
class App : public Application {
public:
    // Does nothing; the inherited set-up is not run either.
    void Constructor() {}

    // Quit as soon as the last window closes.
    void Event_Open() override;
};

} // namespace kez

// The registered application object as an App, or nothing.
kez::App* App();
