/*
 * Builds the ordered settings lists for the game's window frame and for each control kind. Every
 * control list starts with Head's shared entries, adds its kind's own entries in a fixed order,
 * and ends through Finish, which adds InitialParent only for a named parent. The frame list is
 * built once and handed out by reference; the timer list stands apart, with no name or position.
 */
#include "control_settings.h"

namespace {

constexpr Color kBlack{0, 0, 0};
constexpr Color kWhite{255, 255, 255};
// Written into the Index entry of every placed control; it is the least 32-bit signed value.
constexpr std::int64_t kNoControlArray = -2147483648LL;

// Name, position and the settings every placed control shares.
Settings Head(const ControlPlace& p)
{
    // Name comes first and the rectangle is split into Left, Top, Width and Height in that order.
    return {
        Set::Text("Name", p.name),      Set::Int("Index", kNoControlArray), Set::Int("Left", p.rect.left()),
        Set::Int("Top", p.rect.top()),  Set::Int("Width", p.rect.width()),  Set::Int("Height", p.rect.height()),
        Set::Bool("LockLeft", true),    Set::Bool("LockTop", true),         Set::Bool("LockRight", false),
        Set::Bool("LockBottom", false), Set::Int("TabPanelIndex", 0),       Set::Int("TabIndex", p.tabIndex),
        Set::Bool("TabStop", true),
    };
}

// Adds the entries at the end, in the order given.
void Append(Settings& to, std::initializer_list<Setting> more) { to.insert(to.end(), more); }

// The parent comes last; a list may have no such entry at all.
Settings Finish(Settings s, const ControlPlace& p)
{
    // Only a null parent leaves the entry out; an empty string still gets an InitialParent entry.
    if (p.parent)
        s.push_back(Set::Text("InitialParent", p.parent));
    return s;
}

void AppendFont(Settings& s, const char* font, float size)
{
    // The six font entries always come in this order, after whatever the caller has appended.
    Append(s, {Set::Text("TextFont", font), Set::Size("TextSize", size), Set::Int("TextUnit", 0),
               Set::Bool("Bold", false), Set::Bool("Italic", false), Set::Bool("Underline", false)});
}

} // namespace

const Settings& WindowFrameSettings()
{
    // A function-local static, built on the first call and shared by every later caller.
    static const Settings frame = {
        Set::Int("Width", 1265),
        Set::Int("Height", 564),
        Set::Int("MinWidth", 64),
        Set::Int("MinHeight", 64),
        Set::Int("MaxWidth", 32000),
        Set::Int("MaxHeight", 32000),
        Set::Int("Frame", 6),
        Set::Text("Title", "KEZ ZELNIR"),
        Set::Bool("CloseButton", true),
        Set::Bool("Resizeable", false),
        Set::Bool("MaximizeButton", false),
        Set::Bool("MinimizeButton", false),
        Set::Bool("FullScreenButton", false),
        Set::Bool("Composite", false),
        Set::Int("MacProcID", 0),
        Set::Int("Placement", 2),
        Set::Bool("Visible", true),
        Set::Bool("LiveResize", true),
        Set::Bool("FullScreen", false),
        Set::Bool("HasBackColor", true),
        Set::Colour("BackColor", kBlack),
        Set::Bool("MenuBarVisible", true),
    };
    return frame;
}

Settings PushButtonSettings(const ControlPlace& p, const ButtonLook& look)
{
    Settings s = Head(p);
    // Visible comes from the place and Default from the look; the font entries follow them.
    Append(s, {Set::Text("Caption", look.caption), Set::Bool("Default", look.isDefault), Set::Bool("Cancel", false),
               Set::Bool("Enabled", true), Set::Bool("Visible", p.visible), Set::Text("HelpTag", ""),
               Set::Bool("AutoDeactivate", true), Set::Int("ButtonStyle", 0)});
    AppendFont(s, look.font, look.textSize);
    return Finish(std::move(s), p);
}

Settings CanvasSettings(const ControlPlace& p, const char* helpTag)
{
    Settings s = Head(p);
    // Unlike the other controls, the canvas takes its HelpTag from the caller.
    Append(s, {Set::Bool("Visible", p.visible), Set::Text("HelpTag", helpTag), Set::Bool("AutoDeactivate", true),
               Set::Bool("Enabled", true), Set::Bool("UseFocusRing", true), Set::Bool("AcceptFocus", false),
               Set::Bool("AcceptTabs", false), Set::Bool("DoubleBuffer", false), Set::Bool("EraseBackground", true),
               Set::Bool("Transparent", true)});
    return Finish(std::move(s), p);
}

Settings ImageWellSettings(const ControlPlace& p)
{
    Settings s = Head(p);
    // The image well has the fewest entries beyond Head.
    Append(s, {Set::Bool("Visible", p.visible), Set::Text("HelpTag", ""), Set::Bool("AutoDeactivate", true),
               Set::Bool("Enabled", true)});
    return Finish(std::move(s), p);
}

Settings TextFieldSettings(const ControlPlace& p)
{
    Settings s = Head(p);
    Append(s, {Set::Bool("Visible", p.visible), Set::Text("HelpTag", ""), Set::Bool("AutoDeactivate", true),
               Set::Bool("Enabled", true), Set::Text("Text", ""), Set::Text("CueText", ""), Set::Text("Mask", ""),
               Set::Text("Format", ""), Set::Text("DataField", ""), Set::Text("DataSource", ""),
               Set::Int("LimitText", 0), Set::Int("Alignment", 0), Set::Bool("ReadOnly", false),
               Set::Bool("Password", false), Set::Bool("AcceptTabs", false), Set::Bool("Border", true),
               Set::Colour("BackColor", kWhite), Set::Colour("TextColor", kBlack)});
    // The text field uses the System font with size 0.
    AppendFont(s, "System", 0);
    // The focus and spelling entries follow the font entries.
    Append(s, {Set::Bool("UseFocusRing", true), Set::Bool("AutomaticallyCheckSpelling", false)});
    return Finish(std::move(s), p);
}

Settings MoviePlayerSettings(const ControlPlace& p)
{
    // The player's list carries no Enabled entry.
    Settings s = Head(p);
    Append(s, {Set::Bool("Visible", p.visible), Set::Text("HelpTag", ""), Set::Bool("AutoDeactivate", true),
               Set::Bool("AutoPlay", true), Set::Bool("Looping", false), Set::Bool("Palindrome", false),
               Set::Int("Controller", 0), Set::Int("PlayerType", 1), Set::Bool("HasStep", true),
               Set::Bool("Speaker", true), Set::Bool("Border", true), Set::Bool("AutoResize", false)});
    return Finish(std::move(s), p);
}

Settings TimerSettings(std::int64_t period, std::int64_t mode)
{
    // The timer list has only Period and Mode: no name, place or parent.
    return {Set::Int("Period", period), Set::Int("Mode", mode)};
}
