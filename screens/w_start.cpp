/*
 * Builds the start screen and handles its clicks. Layout sets the backdrop, the menu bar and the
 * frame settings. CreateControls builds a start button, a quit button and three canvas link areas
 * from the constant placements, and wires each control's callback to a member handler. START shows
 * the level 1 screen and then closes this one, Quit ends the runtime with status 0, and each link
 * area asks the runtime to show the publisher's site. The accessors look controls up again by
 * name, so their strings must match the placement names.
 */
#include "w_start.h"

#include "game/control_settings.h"
#include "game/main_menu_bar.h"
#include "media/catalogue.h"
#include "platform/runtime.h"
#include "screens/level_screens.h"

const char* const kPublisherSite = "https://www.kezzelnir.com/";

namespace kez {
namespace {

constexpr ControlPlace kStartButton{"Start_Button", "", {793, 223, 443, 66}, 2};
constexpr ControlPlace kQuitButton{"QuitButton", "", {1165, 524, 80, 20}, 3};
// Three areas of the same 136×151 size, placed 158 apart in x (793, 951, 1109). Entry i is paired
// with kLinkHandlers[i], so the two arrays must keep the same length and order.
constexpr ControlPlace kLinkAreas[] = {
    {"Canvas1", "", {793, 323, 136, 151}, 4},
    {"Canvas2", "", {951, 323, 136, 151}, 5},
    {"Canvas3", "", {1109, 323, 136, 151}, 6},
};
constexpr const char* kLinkTooltip = "Click to go to website";

// Does nothing to the control; every control here gets it as BuildControl's third argument.
void NoBackdrop(Control&) {}

} // namespace

W_Start::W_Start() : GameWindow(QString::fromLatin1(kClassName)) {}

void W_Start::Layout()
{
    SetBackdrop(FRONTNEW());
    SetMenuBar(::MainMenuBar());
    ApplySettings(WindowFrameSettings());
}

void W_Start::CreateControls()
{
    BuildControl<PushButton>(kStartButton.name,
                             PushButtonSettings(kStartButton, {"START THE GAME", true, "Arial Black", 20}), NoBackdrop,
                             [this](PushButton& b) { b.Action = [this](PushButton* s) { Start_Button_Action(s); }; });
    BuildControl<PushButton>(kQuitButton.name, PushButtonSettings(kQuitButton, {"Quit", false, "System", 0}),
                             NoBackdrop,
                             [this](PushButton& b) { b.Action = [this](PushButton* s) { QuitButton_Action(s); }; });

    using Handler = bool (W_Start::*)(::Canvas*, std::int64_t, std::int64_t);
    // The loop below indexes this table with the bounds of kLinkAreas.
    constexpr Handler kLinkHandlers[] = {&W_Start::Canvas1_MouseDown, &W_Start::Canvas2_MouseDown,
                                         &W_Start::Canvas3_MouseDown};
    for (size_t i = 0; i < std::size(kLinkAreas); ++i) {
        // Copied out per iteration and captured by value, so each area's lambda keeps its own
        // handler after the loop has moved on.
        const Handler handler = kLinkHandlers[i];
        BuildControl<::Canvas>(kLinkAreas[i].name, CanvasSettings(kLinkAreas[i], kLinkTooltip), NoBackdrop,
                               [this, handler](::Canvas& c) {
                                   c.MouseDown = [this, handler](::Canvas* s, std::int64_t x, std::int64_t y) {
                                       // Calls the chosen member through the pointer on this
                                       // screen and passes its result back as the MouseDown
                                       // result.
                                       return (this->*handler)(s, x, y);
                                   };
                               });
    }
}

PushButton* W_Start::Start_Button() const { return ControlAs<PushButton>(QStringLiteral("Start_Button")); }
PushButton* W_Start::QuitButton() const { return ControlAs<PushButton>(QStringLiteral("QuitButton")); }
::Canvas* W_Start::Canvas1() const { return ControlAs<::Canvas>(QStringLiteral("Canvas1")); }
::Canvas* W_Start::Canvas2() const { return ControlAs<::Canvas>(QStringLiteral("Canvas2")); }
::Canvas* W_Start::Canvas3() const { return ControlAs<::Canvas>(QStringLiteral("Canvas3")); }

void W_Start::Start_Button_Action(PushButton*)
{
    // Show level 1 before closing this screen, so a window is always open.
    try {
        Require(::W_1_Kez_Starter(), "level 1")->Show();
    } catch (...) {
        // Level 1 can be up although its opening failed part-way: it is the
        // game's screen now, and the player never sees two at once. The
        // error still goes on to be reported.
        if (Window::FindOpen(QString::fromLatin1(kez::W_1_Kez_Starter::kClassName)))
            Require(::W_Start(), "start screen")->Close();
        throw;
    }
    // Reached only when Show returned without throwing.
    Require(::W_Start(), "start screen")->Close();
}

void W_Start::QuitButton_Action(PushButton*) { Runtime::Quit(0); }

bool W_Start::Canvas1_MouseDown(::Canvas*, std::int64_t, std::int64_t) { return OpenPublisherSite(); }
bool W_Start::Canvas2_MouseDown(::Canvas*, std::int64_t, std::int64_t) { return OpenPublisherSite(); }
bool W_Start::Canvas3_MouseDown(::Canvas*, std::int64_t, std::int64_t) { return OpenPublisherSite(); }

bool W_Start::OpenPublisherSite()
{
    Runtime::ShowURL(QString::fromLatin1(kPublisherSite));
    // All three link handlers return this false after the request to show the site.
    return false;
}

} // namespace kez

// A global accessor with the class's own name; Start_Button_Action calls it to close the start
// screen.
kez::W_Start* W_Start() { return ImplicitInstance<kez::W_Start>(); }
