#pragma once

#include "object.h"

class MenuBar;

// The application object. One per run, registered with the runtime; the
// game derives App from it.
class Application {
public:
    virtual ~Application() = default;

    // Quit as soon as the last window closes.
    bool AutoQuit() const { return autoQuit_; }
    void SetAutoQuit(bool on) { autoQuit_ = on; }

    Ref<::MenuBar> MenuBar() const { return menuBar_; }
    void SetMenuBar(Ref<::MenuBar> bar) { menuBar_ = std::move(bar); }

    // Raised once at start-up.
    virtual void Event_Open() {}

    // The registered application object, or nothing.
    static Application* Registered();
    static void Register(Application* app);

private:
    bool autoQuit_ = false;
    Ref<::MenuBar> menuBar_;
};
