// The window layer on its own: windows and controls configured from their
// settings tables, the Qt window held behind a window, menu items that act
// by their role, and the name the game hands the runtime.

#include "platform/errors.h"
#include "platform/framework.h"
#include "platform/menu.h"
#include "platform/push_button.h"
#include "platform/text_field.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <vector>

namespace {

// A window with nothing of its own: the empty Layout and CreateControls leave only what the
// settings and each test add. The name handed to Window is the one the close test later looks up
// with Window::FindOpen.
class PlainWindow : public Window {
public:
    PlainWindow() : Window(QStringLiteral("PlainWindow")) {}

protected:
    // Empty, so no control is created that a test did not ask for.
    void Layout() override {}
    void CreateControls() override {}
};

class PlatformWindowTest : public ::testing::Test {
protected:
    // Every test builds Qt widgets, which need an application object to exist first.
    void SetUp() override { EnsureApp(); }

    void TearDown() override
    {
        // Windows made with Open are never deleted by the tests themselves, so this is where every
        // window left open is disposed of.
        Window::DiscardAll();
        // Discarding only schedules deletion; delivering the deferred deletes here makes every
        // window and its Qt widget go before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A built window with these settings.
    static PlainWindow* Open(const Settings& settings)
    {
        // The caller does not delete the result; TearDown's DiscardAll disposes of it.
        auto* window = new PlainWindow;
        // Settings go in before Construct, and the first test checks that they show up on the Qt
        // window Construct builds.
        window->ApplySettings(settings);
        window->Construct();
        return window;
    }
};

} // namespace

TEST_F(PlatformWindowTest, WindowSettingsReachTheQtWindowAndUnknownOnesAreKept)
{
    // Placement is the one entry with no visible effect; it is there to show that unused settings
    // are still stored.
    const Settings settings = {
        Set::Int("Width", 320),
        Set::Int("Height", 200),
        Set::Text("Title", "Plain"),
        Set::Colour("BackColor", {10, 200, 30, 255}),
        Set::Bool("MenuBarVisible", false),
        Set::Bool("CloseButton", true),
        Set::Bool("MinimizeButton", true),
        Set::Bool("MaximizeButton", false),
        Set::Int("Placement", 3),
        Set::Bool("Visible", true),
    };
    PlainWindow* window = Open(settings);
    QWidget* frame = window->Widget();
    EXPECT_EQ(window->Content()->size(), QSize(320, 200));
    EXPECT_EQ(frame->windowTitle(), "Plain");
    // The colour is read from a grab of the content at pixel (5, 5); alpha 255 makes it equal the
    // opaque QColor(10, 200, 30).
    EXPECT_EQ(window->Content()->grab().toImage().pixelColor(5, 5), QColor(10, 200, 30));
    EXPECT_FALSE(frame->findChild<QMenuBar*>()->isVisible());
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(frame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->Visible()) << "shown by its settings";
    EXPECT_EQ(window->Applied("Placement"), SettingValue(std::int64_t(3))) << "no effect, but kept";
    // Known and unknown settings alike are kept, so all ten come back.
    EXPECT_EQ(window->AppliedSettings().size(), settings.size());
}

TEST_F(PlatformWindowTest, ASettingOfTheWrongTypeIsAFailedConversion)
{
    PlainWindow* window = Open({});
    // Width is an integer setting, so the text "wide" cannot convert and throws.
    EXPECT_THROW(window->ApplySettings({Set::Text("Width", "wide")}), IllegalCastException);
    auto* button = window->MakeControl<PushButton>("Button");
    // Caption is converted by PushButton's own table, while Left (below) comes from the base
    // control's table; both check types.
    EXPECT_THROW(button->ApplySettings({Set::Int("Caption", 1)}), IllegalCastException) << "own table";
    EXPECT_THROW(button->ApplySettings({Set::Text("Left", "x")}), IllegalCastException) << "the base's table";
}

TEST_F(PlatformWindowTest, ClosingByTheGameOrByTheCloseBoxDiscardsTheWindowFromTheEventLoop)
{
    const std::vector<std::pair<const char*, std::function<void(Window*)>>> ways = {
        {"Close", [](Window* w) { w->Close(); }},
        {"close box", [](Window* w) { w->Widget()->close(); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        // QPointer turns null once the object is deleted, which lets the end of the loop see the
        // deferred delete happen.
        const QPointer<Window> window = Open({Set::Bool("Visible", true)});
        const QPointer<QWidget> frame = window->Widget();
        ASSERT_TRUE(window->Visible());
        close(window);
        EXPECT_FALSE(window->IsOpen());
        EXPECT_EQ(Window::FindOpen("PlainWindow"), nullptr);
        // Show on a closed window must not bring back its Qt window.
        window->Show();
        EXPECT_FALSE(window->Visible()) << "a closed window does not come back";
        // Deletion waits for the deferred-delete events, so both pointers stay valid up to here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(frame.isNull()) << "the Qt window goes with it";
    }
}

TEST_F(PlatformWindowTest, WhoeverOwnsTheRunHearsOfEachCloseOnceWithTheWindowsLeft)
{
    // Its destructor also runs when an ASSERT ends the test early, so later tests never keep this
    // test's listener.
    struct RuntimeListenerBack {
        // The runtime installs its own listener again.
        ~RuntimeListenerBack()
        {
            Window::SetClosedListener({});
            Framework::PrepareBuiltInClasses();
        }
    } back;
    std::vector<int> heard;
    // The listener gets the number of windows still open after each close.
    Window::SetClosedListener([&heard](int left) { heard.push_back(left); });

    PlainWindow* first = Open({});
    PlainWindow* second = Open({});
    Open({});
    // Three windows are open: closing second reports 2, the repeated close reports nothing, and
    // the close box on first reports 1. The third window stays open.
    second->Close();
    second->Close();
    first->Widget()->close(); // the close box
    EXPECT_EQ(heard, (std::vector<int>{2, 1})) << "a second close of the same window is not heard";
    Window::DiscardAll();
    EXPECT_EQ(heard.size(), 2u) << "the finalisers' discarding is no close";
}

TEST_F(PlatformWindowTest, EachControlTakesItsOwnSettingsAndItsBaseClassesSettings)
{
    struct Case {
        const char* name;
        std::function<Control*(Window&)> make;
        Settings settings;
        std::function<void(Control&)> check;
    };
    // Each case mixes the control's own settings with ones it inherits: Left, Top, Width, Height,
    // HelpTag, Enabled, Visible and Name.
    const std::vector<Case> cases = {
        {"push button",
         [](Window& w) { return w.MakeControl<PushButton>("Button"); },
         {Set::Text("Caption", "Go"), Set::Bool("Default", true), Set::Bool("Bold", true), Set::Int("Left", 10),
          Set::Int("Top", 20), Set::Int("Width", 80), Set::Int("Height", 30), Set::Text("HelpTag", "Press"),
          Set::Bool("Enabled", false)},
         [](Control& c) {
             // make created a PushButton, so this downcast holds.
             auto& button = static_cast<PushButton&>(c);
             EXPECT_EQ(button.Caption(), "Go");
             EXPECT_TRUE(button.IsDefault());
             EXPECT_TRUE(button.Widget()->font().bold());
             EXPECT_EQ(button.Widget()->geometry(), QRect(10, 20, 80, 30));
             EXPECT_EQ(button.Widget()->toolTip(), "Press");
             EXPECT_FALSE(button.Enabled());
         }},
        {"text field",
         [](Window& w) { return w.MakeControl<TextField>("Field"); },
         {Set::Text("Text", "abc"), Set::Text("CueText", "type"), Set::Bool("ReadOnly", true),
          Set::Bool("Password", true), Set::Bool("Border", false), Set::Bool("Visible", false),
          Set::Text("Name", "Renamed")},
         [](Control& c) {
             // A TextField shows itself through a QLineEdit; an ASSERT here returns only from this
             // lambda.
             auto* view = qobject_cast<QLineEdit*>(c.Widget());
             ASSERT_NE(view, nullptr);
             EXPECT_EQ(view->text(), "abc");
             EXPECT_EQ(view->placeholderText(), "type");
             EXPECT_TRUE(view->isReadOnly());
             EXPECT_EQ(view->echoMode(), QLineEdit::Password);
             EXPECT_FALSE(view->hasFrame());
             EXPECT_FALSE(c.Visible());
             EXPECT_EQ(c.Name(), "Renamed");
         }},
        {"timer",
         [](Window& w) { return w.MakeControl<Timer>("Timer"); },
         {Set::Int("Period", 250), Set::Int("Mode", 1), Set::Bool("Enabled", true)},
         [](Control& c) {
             auto& timer = static_cast<Timer&>(c);
             EXPECT_EQ(timer.Period(), 250);
             EXPECT_EQ(timer.Mode(), 1);
             EXPECT_TRUE(timer.Enabled()) << "the control's Enabled reaches the timer";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainWindow* window = Open({});
        Control* control = c.make(*window);
        Settings settings = c.settings;
        // A setting no control knows is added to every case, to check that each control type keeps
        // it.
        settings.push_back(Set::Text("Unheard", "kept"));
        control->ApplySettings(settings);
        c.check(*control);
        EXPECT_EQ(control->Applied("Unheard"), SettingValue(QStringLiteral("kept")));
        // Each case deletes its own window, so only one window is open at a time.
        delete window;
    }
}

TEST_F(PlatformWindowTest, MenuItemsActOnTheFocusedFieldByTheirRoleNotTheirName)
{
    using Role = MenuItem::Role;
    struct Case {
        const char* name;
        Role role;
        std::function<void(QLineEdit&)> prepare;
        QString text;
        QString clipboard;
    };
    const auto selectAll = [](QLineEdit& f) { f.selectAll(); };
    const auto cursorAtEnd = [](QLineEdit& f) { f.end(false); };
    // Each case starts from text "hello" and clipboard "board". For example, Cut with everything
    // selected leaves text "" and clipboard "hello", and Paste at the end gives "helloboard". The
    // last two rows give the role and the name different meanings: "Anything" with Cut still cuts,
    // and "EditCut" with None changes nothing.
    const std::vector<Case> cases = {
        {"EditUndo", Role::Undo, [](QLineEdit& f) { f.insert("!"); }, "hello", "board"},
        {"EditCut", Role::Cut, selectAll, "", "hello"},
        {"EditCopy", Role::Copy, selectAll, "hello", "hello"},
        {"EditPaste", Role::Paste, cursorAtEnd, "helloboard", "board"},
        {"EditClear", Role::Clear, selectAll, "", "board"},
        {"Anything", Role::Cut, selectAll, "", "hello"},
        {"EditCut", Role::None, selectAll, "hello", "board"},
    };
    // The window is shown and sized so that the field can be visible and take focus.
    PlainWindow* window = Open({Set::Int("Width", 200), Set::Int("Height", 100), Set::Bool("Visible", true)});
    TextField* control = window->MakeControl<TextField>("Field");
    control->ApplySettings({Set::Int("Width", 150), Set::Int("Height", 24), Set::Bool("Visible", true)});
    auto* field = qobject_cast<QLineEdit*>(control->Widget());
    // Choose acts on the focused widget, so the window must be active and the field focused; the
    // ASSERT stops the test if the platform refuses.
    QApplication::setActiveWindow(window->Widget());
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    for (const Case& c : cases) {
        // Two cases share the name "EditCut", so the trace adds the role's number to tell them
        // apart.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(c.role)));
        field->setText("hello");
        QGuiApplication::clipboard()->setText("board");
        c.prepare(*field);
        // A fresh item per case, with no settings beyond its name and role.
        MenuItem item;
        item.Name = c.name;
        item.StandardRole = c.role;
        item.Choose();
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
    }
    // SelectAll changes the selection and not the text or the clipboard, so it is checked on its
    // own after the loop.
    field->setText("hello");
    MenuItem selectAllItem;
    selectAllItem.StandardRole = Role::SelectAll;
    selectAllItem.Choose();
    EXPECT_EQ(field->selectedText(), "hello");
}

TEST_F(PlatformWindowTest, TheApplicationNameIsTheGamesOnceHandedOverAndTheProgramsBefore)
{
    // Saved here and restored at the end, so later tests see the name they had before.
    const QString before = Runtime::ApplicationName();
    // An empty name makes the runtime fall back to the program's file name.
    Runtime::SetApplicationName(QString());
    EXPECT_EQ(Runtime::ApplicationName(), "kez_tests") << "the program's file name stands in";
    Runtime::SetApplicationName("Plain Game");
    EXPECT_EQ(Runtime::ApplicationName(), "Plain Game");
    // Setting the name also passes it on to Qt's application name.
    EXPECT_EQ(QCoreApplication::applicationName(), "Plain Game");
    Runtime::SetApplicationName(before);
}
