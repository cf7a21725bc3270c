#pragma once

#include "game/game_window.h"
#include "platform/canvas.h"
#include "platform/push_button.h"

#include <cstdint>

namespace kez {

// The start screen: "START THE GAME", "Quit", and three link areas to the
// publisher's web site, over the title art.
class W_Start : public GameWindow {
public:
    static constexpr const char* kClassName = "W_Start.W_Start";

    W_Start();

    PushButton* Start_Button() const;
    PushButton* QuitButton() const;
    ::Canvas* Canvas1() const;
    ::Canvas* Canvas2() const;
    ::Canvas* Canvas3() const;

    void Start_Button_Action(PushButton* sender);
    void QuitButton_Action(PushButton* sender);
    bool Canvas1_MouseDown(::Canvas* sender, std::int64_t x, std::int64_t y);
    bool Canvas2_MouseDown(::Canvas* sender, std::int64_t x, std::int64_t y);
    bool Canvas3_MouseDown(::Canvas* sender, std::int64_t x, std::int64_t y);

protected:
    void Layout() override;
    void CreateControls() override;

private:
    bool OpenPublisherSite();
};

} // namespace kez

// The start screen's implicit instance.
kez::W_Start* W_Start();

// The publisher's web site, opened from the start screen's link areas.
extern const char* const kPublisherSite;
