// The game shell: start-up, the shared menu bar, the window frame, the
// implicit instances and the start screen.

#include "support/layout_run.h"
#include "support/level_test.h"
#include "support/qt_app.h"
#include "support/reported_errors.h"

#include "app/app.h"
#include "app/startup.h"
#include "game/control_settings.h"
#include "game/main_menu_bar.h"
#include "platform/framework.h"
#include "screens/level_screens.h"
#include "screens/w_start.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        // Addresses the game opens are recorded in `opened`, so a click on a link area is counted
        // without starting a browser.
        Runtime::SetWebOpener([this](const QString& url) { opened.append(url); });
    }

    // Runs the event loop until the game quits; a stuck game quits with 99.
    int RunUntilQuit(std::function<void()> action)
    {
        // The action runs on the first turn of the event loop, inside Runtime::Guard. It has to be
        // queued first, because RunEventLoop blocks until the game quits.
        QTimer::singleShot(0, qApp, [action] { Runtime::Guard(action); });
        // A watchdog: if nothing quits within 10 seconds, this quits with 99, so a hung game fails
        // the exit-code check rather than stalling the test run.
        QTimer::singleShot(10000, qApp, [] { Runtime::Quit(99); });
        Runtime::RunEventLoop();
        return Runtime::ExitCode();
    }

    // Collects every error the game reports while the test runs; the tests check it with None() or
    // Messages().
    ReportedErrors errors;
    // Addresses passed to the web opener, in click order.
    QStringList opened;
};

void ClickButton(PushButton* button) { QTest::mouseClick(Require(button)->Widget(), Qt::LeftButton); }

// Takes the first QMenuBar child of the window's widget, which is the bar the player sees.
QMenuBar* MenuBarOf(const Window* window) { return window->Widget()->findChild<QMenuBar*>(); }

// Every screen of the game, opened through its implicit-instance accessor:
// the start screen (0), then the ten levels.
constexpr int kGameScreens = 11;

// Screen 0 is the start screen; screens 1 to 10 are levels opened through Driver::OpenLevel.
kez::GameWindow* OpenGameScreen(int screen)
{
    if (screen == 0)
        return W_Start();
    return Driver::OpenLevel(screen);
}

// A window's menu-item accessors and the item each one must hand out.
struct MenuItemAccessor {
    const char* name;
    // A plain function pointer, so every entry must be a lambda with no captures and the same
    // signature.
    Ref<MenuItem> (*of)(const kez::GameWindow&);
};

// The FileQuit entry spells out Ref<MenuItem> as its return type. Its accessor hands out a
// Ref<QuitMenuItem> (see the FileQuit test below), and without the explicit return type that
// lambda would not convert to the pointer type in `of`.
const MenuItemAccessor kMenuItemAccessors[] = {
    {"EditMenu", [](const kez::GameWindow& w) { return w.EditMenu(); }},
    {"EditSelectAll", [](const kez::GameWindow& w) { return w.EditSelectAll(); }},
    {"EditSeparator2", [](const kez::GameWindow& w) { return w.EditSeparator2(); }},
    {"EditClear", [](const kez::GameWindow& w) { return w.EditClear(); }},
    {"EditPaste", [](const kez::GameWindow& w) { return w.EditPaste(); }},
    {"EditCopy", [](const kez::GameWindow& w) { return w.EditCopy(); }},
    {"EditCut", [](const kez::GameWindow& w) { return w.EditCut(); }},
    {"EditSeparator1", [](const kez::GameWindow& w) { return w.EditSeparator1(); }},
    {"EditUndo", [](const kez::GameWindow& w) { return w.EditUndo(); }},
    {"FileMenu", [](const kez::GameWindow& w) { return w.FileMenu(); }},
    {"FileQuit", [](const kez::GameWindow& w) -> Ref<MenuItem> { return w.FileQuit(); }},
};

// The game's menu tree as the player must find it, menu by menu and item
// by item in order. `shortcut` is what the game sets (null: not set, "":
// set to none); `keys` is what the window's menu shows for it on Linux.
struct ExpectedMenuItem {
    const char* menu; // null: a menu of the bar
    const char* name;
    const char* text;
    const char* shortcut;
    const char* keys;
    MenuItem::Role role;
};

using Role = MenuItem::Role;

// Rows follow the order the shown bar is walked: each top-level menu, then its items. That gives 2
// menus and 9 items, 11 rows in all. The separators are the only rows whose shortcut is null.
const ExpectedMenuItem kMenuTree[] = {
    {nullptr, "FileMenu", "&File", "", "", Role::None},
    {"FileMenu", "FileQuit", "&Quit", "Cmd+Q", "Ctrl+Q", Role::Quit},
    {nullptr, "EditMenu", "&Edit", "", "", Role::None},
    {"EditMenu", "EditUndo", "&Undo", "Cmd+Z", "Ctrl+Z", Role::Undo},
    {"EditMenu", "EditSeparator1", "-", nullptr, "", Role::None},
    {"EditMenu", "EditCut", "Cu&t", "Cmd+X", "Ctrl+X", Role::Cut},
    {"EditMenu", "EditCopy", "&Copy", "Cmd+C", "Ctrl+C", Role::Copy},
    {"EditMenu", "EditPaste", "&Paste", "Cmd+V", "Ctrl+V", Role::Paste},
    {"EditMenu", "EditClear", "&Delete", "", "", Role::Clear},
    {"EditMenu", "EditSeparator2", "-", nullptr, "", Role::None},
    {"EditMenu", "EditSelectAll", "Select &All", "Cmd+A", "Ctrl+A", Role::SelectAll},
};

// One entry of a window's Qt menu bar, with the shared bar's item at the
// same place in the tree (nothing when there is none there or it has
// another name).
struct BuiltMenuItem {
    std::string menu;
    std::string name;
    std::string shownText; // "-" for a separator
    std::string shownKeys;
    bool isSeparator = false;
    bool quitRole = false;
    bool shownVisible = false;
    // Null when the shared bar has no item at this position, or when the item there has a
    // different name.
    Ref<MenuItem> item;
};

// Walks the menus a window really shows, in order: each menu of the bar,
// then its entries.
std::vector<BuiltMenuItem> BuiltMenuTree(const QMenuBar& shown, const ::MenuBar& bar)
{
    const auto entry = [](const QString& menu, const QAction* action, const Ref<MenuItem>& item) {
        // The item is kept only if its Name matches the action's objectName. A shared bar laid out
        // in a different order therefore gives null here, which the tree test's ASSERT_TRUE then
        // reports.
        const Ref<MenuItem> atPlace = item && item->Name == action->objectName() ? item : nullptr;
        return BuiltMenuItem{menu.toStdString(),
                             action->objectName().toStdString(),
                             action->isSeparator() ? "-" : action->text().toStdString(),
                             action->shortcut().toString().toStdString(),
                             action->isSeparator(),
                             action->menuRole() == QAction::QuitRole,
                             action->isVisible(),
                             atPlace};
    };
    std::vector<BuiltMenuItem> built;
    const QList<QAction*> menus = shown.actions();
    for (int m = 0; m < menus.size(); ++m) {
        // Top-level menu m of the shown bar is paired with item m of the shared bar, so the check
        // depends on both keeping the same order.
        const Ref<MenuItem> menuItem = bar.Item(m);
        built.push_back(entry({}, menus[m], menuItem));
        // An action with no submenu adds only its own row.
        if (!menus[m]->menu())
            continue;
        const QList<QAction*> items = menus[m]->menu()->actions();
        for (int i = 0; i < items.size(); ++i)
            built.push_back(entry(menus[m]->objectName(), items[i], menuItem ? menuItem->Item(i) : nullptr));
    }
    return built;
}

} // namespace

TEST_F(ShellTest, MenuBarIsMadeAtStartUpAndSharedByTheApplicationAndEveryWindow)
{
    // EarlyStartup builds the application and its menu bar before any window exists, which is what
    // the OpenCount check below relies on.
    EarlyStartup();
    ASSERT_NE(App(), nullptr);
    const Ref<::MenuBar> appBar = App()->MenuBar();
    ASSERT_NE(appBar, nullptr);
    EXPECT_EQ(Window::OpenCount(), 0) << "the menu bar comes before any window";
    EXPECT_EQ(appBar, ::MainMenuBar());
    EXPECT_EQ(W_Start()->MenuBar(), appBar);
    EXPECT_EQ(W_1_Kez_Starter()->MenuBar(), appBar);
    W_1_Kez_Starter()->Close();
    W_Start()->Close();
    // Close only schedules deletion. Sending the posted DeferredDelete events destroys the windows
    // now, so the next W_Start() builds a new window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(W_Start()->MenuBar(), appBar) << "a rebuilt window takes the same menu bar";
}

TEST_F(ShellTest, MenuTreeIsTheGamesOwnInEveryWindowAndInTheSharedBar)
{
    EarlyStartup();
    const Ref<kez::MainMenuBar> bar = ::MainMenuBar();
    // Screen 0 and screen 1 each get their own widget tree, and both must match the same shared
    // bar.
    for (int screen : {0, 1}) {
        SCOPED_TRACE(screen == 0 ? "the start screen" : "level 1");
        const std::vector<BuiltMenuItem> built = BuiltMenuTree(*MenuBarOf(OpenGameScreen(screen)), *bar);
        ASSERT_EQ(built.size(), std::size(kMenuTree));
        for (size_t i = 0; i < built.size(); ++i) {
            const ExpectedMenuItem& want = kMenuTree[i];
            const BuiltMenuItem& got = built[i];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(got.menu, want.menu ? want.menu : "") << "the menu it is in, in order";
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.shownText, want.text);
            EXPECT_EQ(got.shownKeys, want.keys);
            EXPECT_EQ(got.isSeparator, std::string(want.text) == "-");
            EXPECT_EQ(got.quitRole, want.role == MenuItem::Role::Quit) << "only Quit has the platform's quit role";
            ASSERT_TRUE(got.item) << "the window shows an item the shared bar does not have at that place";
            EXPECT_EQ(got.item->Text.toStdString(), want.text);
            // An unset shortcut becomes "(not set)" so it compares equal to a null `shortcut` in
            // the table. An explicit "" (no shortcut) stays distinct from unset.
            EXPECT_EQ(got.item->KeyboardShortcut.value_or("(not set)").toStdString(),
                      want.shortcut ? want.shortcut : "(not set)");
            EXPECT_EQ(got.item->StandardRole, want.role);
            EXPECT_EQ(std::dynamic_pointer_cast<QuitMenuItem>(got.item) != nullptr, want.role == MenuItem::Role::Quit)
                << "the quit row, and only it, is the platform's quit item";
            EXPECT_TRUE(got.item->AutoEnable);
            EXPECT_TRUE(got.item->Visible);
            EXPECT_TRUE(got.shownVisible);
        }
        // The shared bar has exactly two top-level menus, matching File and Edit in the shown bar.
        EXPECT_EQ(bar->Count(), 2) << "nothing in the shared bar that the window leaves out";
    }
}

TEST_F(ShellTest, WindowsShowTheMenuWithNativeShortcuts)
{
    EarlyStartup();
    kez::W_Start* start = W_Start();
    const QList<QAction*> menus = MenuBarOf(start)->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(menus[1]->text(), "&Edit");
    // Edit's eight actions in order are Undo, a separator, Cut, Copy, Paste, Delete, a separator
    // and Select All, hence the separators at 1 and 6.
    const QList<QAction*> edit = menus[1]->menu()->actions();
    ASSERT_EQ(edit.size(), 8);
    EXPECT_EQ(edit[0]->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_TRUE(edit[1]->isSeparator());
    EXPECT_TRUE(edit[6]->isSeparator());
    EXPECT_EQ(edit[7]->text(), "Select &All");
    EXPECT_EQ(menus[0]->menu()->actions().at(0)->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(menus[0]->menu()->actions().at(0)->menuRole(), QAction::QuitRole) << "by its role, not its name";
}

TEST_F(ShellTest, QuitMenuItemQuits)
{
    EarlyStartup();
    // Triggering the Quit action inside the running loop must end it with code 0, before the
    // watchdog's 99.
    const int code = RunUntilQuit([] {
        QAction* quit = MenuBarOf(W_Start())->actions().at(0)->menu()->actions().at(0);
        quit->trigger();
    });
    EXPECT_EQ(code, 0);
}

TEST_F(ShellTest, EveryWindowHandsOutEveryMenuItemByItsNameAndItsQuitItemQuits)
{
    EarlyStartup();
    const Ref<kez::MainMenuBar> bar = ::MainMenuBar();
    for (int screen = 0; screen < kGameScreens; ++screen) {
        SCOPED_TRACE(screen == 0 ? "the start screen" : "level " + std::to_string(screen));
        // QPointer becomes null if the window is deleted, so ASSERT_TRUE also catches a screen
        // that failed to open.
        const QPointer<kez::GameWindow> window = OpenGameScreen(screen);
        ASSERT_TRUE(window);
        for (const MenuItemAccessor& accessor : kMenuItemAccessors) {
            SCOPED_TRACE(accessor.name);
            const Ref<MenuItem> item = accessor.of(*window);
            ASSERT_TRUE(item);
            EXPECT_EQ(item->Name, accessor.name);
            // Each accessor must return the very object the shared bar holds under that name, not
            // a copy.
            EXPECT_EQ(item, bar->FindItem(accessor.name)) << "the shared bar's own item";
        }
        const Ref<QuitMenuItem> quit = window->FileQuit();
        ASSERT_TRUE(quit) << "the platform's quit item";
        // Choosing the platform quit item must request a quit with code 0, as captured by
        // QuitRequestedBy.
        EXPECT_EQ(QuitRequestedBy([&] { quit->Choose(); }), 0);
        // The window is closed and destroyed before the next screen, so each screen is checked
        // with only itself open.
        window->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ShellTest, MenuItemAccessorsRaiseTheMissingObjectAndTheFailedConversionErrors)
{
    // Built directly, with no start-up and no layout: it has no menu bar, so both accessors throw
    // NilObjectException.
    const kez::W_1_Kez_Starter unbuilt;
    EXPECT_THROW(unbuilt.EditMenu(), NilObjectException) << "no menu bar before it is laid out";
    EXPECT_THROW(unbuilt.FileQuit(), NilObjectException);

    // A bar whose FileQuit is a plain item and that has no Edit menu.
    auto bar = New<::MenuBar>();
    auto file = New<MenuItem>();
    file->Name = "FileMenu";
    auto plainQuit = New<MenuItem>();
    plainQuit->Name = "FileQuit";
    file->Append(plainQuit);
    bar->Append(file);
    kez::W_Start* start = W_Start();
    start->SetMenuBar(bar);
    // FileQuit exists in this bar but is a plain MenuItem, so converting it to the quit item type
    // throws IllegalCastException. A missing bar throws, while a missing item (EditUndo below)
    // gives null.
    EXPECT_THROW(start->FileQuit(), IllegalCastException);
    EXPECT_EQ(start->FileMenu(), file);
    EXPECT_EQ(start->EditUndo(), nullptr) << "an item the bar lacks is nothing";
}

TEST_F(ShellTest, EveryWindowHasTheSharedFrame)
{
    EarlyStartup();
    // Two levels from the ends of the range, the first level and the start screen, each checked
    // against the same frame.
    std::vector<Window*> windows = {W_Start(), W_1_Kez_Starter(), W_9_Kez_GrandMaster(), W_10_Kez_Zelnir()};
    for (Window* w : windows) {
        SCOPED_TRACE(w->ClassName().toStdString());
        EXPECT_EQ(w->Content()->size(), QSize(1265, 564));
        EXPECT_EQ(w->Widget()->windowTitle(), "KEZ ZELNIR");
        EXPECT_TRUE(w->Visible()) << "on screen by its settings, without Show";
        const Qt::WindowFlags flags = w->Widget()->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        const Settings& applied = w->AppliedSettings();
        const Settings& frame = WindowFrameSettings();
        ASSERT_EQ(applied.size(), frame.size());
        // AppliedSettings must equal WindowFrameSettings entry by entry, in the same order and
        // with the same values.
        for (size_t i = 0; i < frame.size(); ++i) {
            EXPECT_EQ(applied[i].name, frame[i].name);
            EXPECT_EQ(applied[i].value, frame[i].value) << frame[i].name.toStdString();
        }
    }
}

TEST_F(ShellTest, AccessorReturnsTheOpenWindowAndBuildsAFreshOneAfterClose)
{
    // There is no EarlyStartup here. The first call builds the window and a second call returns
    // that same open window.
    kez::W_Start* first = W_Start();
    EXPECT_EQ(W_Start(), first);
    EXPECT_EQ(Window::OpenCount(), 1);
    QPointer<Window> old = first;
    first->Close();
    // A closed window drops out of FindOpen at once, but the object itself lives until the
    // deferred deletion runs on the next line.
    EXPECT_EQ(Window::FindOpen(kez::W_Start::kClassName), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull()) << "a closed window is discarded";
    kez::W_Start* second = W_Start();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(W_Start(), second);
}

TEST_F(ShellTest, StartScreenControls)
{
    struct Expected {
        const char* name;
        bool isButton;
        QRect rect;
        std::int64_t tabIndex;
        const char* tooltip;
    };
    // The table is in creation order, with tab indices running from 2 to 6. The three canvases
    // share one row, y 323, spaced 158 pixels apart.
    const Expected controls[] = {
        {"Start_Button", true, {793, 223, 443, 66}, 2, ""},
        {"QuitButton", true, {1165, 524, 80, 20}, 3, ""},
        {"Canvas1", false, {793, 323, 136, 151}, 4, "Click to go to website"},
        {"Canvas2", false, {951, 323, 136, 151}, 5, "Click to go to website"},
        {"Canvas3", false, {1109, 323, 136, 151}, 6, "Click to go to website"},
    };
    kez::W_Start* start = W_Start();
    const std::vector<Control*> made = start->Controls();
    ASSERT_EQ(made.size(), std::size(controls));
    for (size_t i = 0; i < made.size(); ++i) {
        const Expected& e = controls[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(made[i]->Name(), e.name) << "creation order";
        EXPECT_EQ(dynamic_cast<PushButton*>(made[i]) != nullptr, e.isButton);
        EXPECT_EQ(made[i]->Bounds(), e.rect);
        EXPECT_EQ(made[i]->Widget()->geometry(), e.rect) << "children of the window itself";
        EXPECT_EQ(made[i]->Applied("TabIndex"), SettingValue(e.tabIndex));
        EXPECT_EQ(made[i]->Applied("Index"), SettingValue(std::int64_t{-2147483648LL}));
        EXPECT_EQ(made[i]->Widget()->toolTip(), e.tooltip);
        EXPECT_TRUE(made[i]->Visible());
    }
    EXPECT_EQ(start->Start_Button()->Caption(), "START THE GAME");
    EXPECT_TRUE(start->Start_Button()->IsDefault());
    EXPECT_EQ(start->QuitButton()->Caption(), "Quit");
    EXPECT_FALSE(start->QuitButton()->IsDefault());
    EXPECT_GE(start->Start_Button()->Widget()->font().weight(), QFont::Bold) << "a heavy face for Arial Black";
    EXPECT_EQ(start->Canvas1()->Applied("Transparent"), SettingValue(true));
    EXPECT_NE(start->Backdrop(), nullptr) << "FRONTNEW from the fixture";
    EXPECT_EQ(start->Backdrop(), FRONTNEW());
}

TEST_F(ShellTest, LinkAreasOpenTheOneAddressOncePerClickAndChangeNothing)
{
    kez::W_Start* start = W_Start();
    // Canvas2 is clicked twice, so four clicks must give four entries, all the same address.
    for (::Canvas* area : {start->Canvas1(), start->Canvas2(), start->Canvas3(), start->Canvas2()})
        QTest::mouseClick(area->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened.count(kPublisherSite), 4);
    EXPECT_TRUE(QString(kPublisherSite).startsWith("https://"));
    // Calling the handler directly, with a null event, still opens the address (the fifth entry)
    // and returns false.
    EXPECT_FALSE(start->Canvas1_MouseDown(nullptr, 0, 0)) << "the click counts as not handled";
    EXPECT_EQ(opened.size(), 5);
    EXPECT_EQ(W_Start(), start);
    EXPECT_EQ(Window::OpenCount(), 1);
    // A click on the backdrop beside the areas opens nothing.
    QTest::mouseClick(start->Content(), Qt::LeftButton, {}, QPoint(940, 320));
    EXPECT_EQ(opened.size(), 5);
    EXPECT_TRUE(errors.None());
}

TEST_F(ShellTest, StartTheGameShowsLevelOneBeforeClosingTheStartScreen)
{
    kez::W_Start* start = W_Start();
    bool levelOneWasShownFirst = false;
    struct CloseWatch : QObject {
        bool* seen;
        // At the start screen's Close event, this records whether level one is already open and
        // visible. It returns false so the close still goes ahead.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Close) {
                Window* level = Window::FindOpen(kez::W_1_Kez_Starter::kClassName);
                *seen = level && level->Visible();
            }
            return false;
        }
    } watch;
    watch.seen = &levelOneWasShownFirst;
    start->Widget()->installEventFilter(&watch);
    ClickButton(start->Start_Button());
    EXPECT_TRUE(levelOneWasShownFirst);
    EXPECT_EQ(Window::FindOpen(kez::W_Start::kClassName), nullptr);
    EXPECT_NE(Window::FindOpen(kez::W_1_Kez_Starter::kClassName), nullptr);
    // After the click only level one is open, so the start screen was closed, not just hidden.
    EXPECT_EQ(Window::OpenCount(), 1);
    EXPECT_TRUE(errors.None());
}

TEST_F(ShellTest, QuitButtonQuitsWithExitCodeZero)
{
    EarlyStartup();
    // The click happens inside the running loop. The Quit button must end the game with 0, not the
    // watchdog's 99.
    EXPECT_EQ(RunUntilQuit([] { ClickButton(W_Start()->QuitButton()); }), 0);
}

TEST_F(ShellTest, ClosingTheLastWindowQuitsOnceTheApplicationHasOpened)
{
    EarlyStartup();
    const int code = RunUntilQuit([] {
        // Late start-up and the application's Open event turn on AutoQuit. Only after that does
        // closing the last window quit the game.
        LateStartup();
        App()->Event_Open();
        EXPECT_TRUE(App()->AutoQuit());
        W_Start()->Widget()->close(); // the player's close box
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Window::OpenCount(), 0);
}

TEST_F(ShellTest, AnErrorEscapingAHandlerIsReportedOnceAndTheGameGoesOn)
{
    kez::W_Start* start = W_Start();
    // The button's Action is replaced with one that throws, to show the error is caught at the
    // event boundary.
    start->Start_Button()->Action = [](PushButton*) { throw NilObjectException("test fault"); };
    ClickButton(start->Start_Button());
    ASSERT_EQ(errors.Messages().size(), 1);
    EXPECT_TRUE(errors.Messages()[0].contains("test fault"));
    QTest::mouseClick(start->Canvas1()->Widget(), Qt::LeftButton);
    // A later click on Canvas1 still opens its address, and no second error is reported.
    EXPECT_EQ(opened.size(), 1) << "the next event is handled as usual";
    EXPECT_EQ(errors.Messages().size(), 1);
}

namespace {

// Without FRONTNEW the start screen is black but works; the missing
// picture is reported once.
void StartScreenWithoutBackdrop()
{
    // A ReportedErrors of its own catches the one report about the missing picture.
    const ReportedErrors errors;
    kez::W_Start* start = W_Start();
    EXPECT_EQ(start->Backdrop(), nullptr);
    const QImage shot = start->Content()->grab().toImage();
    // With no backdrop, the pixel at (100, 100), clear of every control, is black.
    EXPECT_EQ(shot.pixelColor(100, 100), QColor(Qt::black));
    ClickButton(start->Start_Button());
    EXPECT_NE(Window::FindOpen(kez::W_1_Kez_Starter::kClassName), nullptr);
    ASSERT_EQ(errors.Messages().size(), 1) << errors.Messages().join('\n').toStdString();
    const QString& report = errors.Messages()[0];
    EXPECT_TRUE(report.endsWith(QStringLiteral("/Resources/Pictures/FRONTNEW.png"))) << report.toStdString();
}

// The row runs StartScreenWithoutBackdrop with a fixture that lacks Pictures/FRONTNEW.png.
const ScenarioRow kShellLayouts[] = {
    {"StartScreenWorksWithoutItsBackdrop", FixtureWithout({"Pictures/FRONTNEW.png"}), StartScreenWithoutBackdrop},
};

SCENARIO_TABLE(Shell, ShellTest, kShellLayouts);

} // namespace

// A display number with no X server behind it.
QString UnusedDisplay()
{
    // The search starts at 4000 and steps past each number that has an X socket. If X4000 exists
    // and X4001 does not, it returns ":4001".
    int number = 4000;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
        ++number;
    return QStringLiteral(":%1").arg(number);
}

struct NoDisplayRow {
    const char* name;
    QStringList environment; // NAME=value, on top of an environment with no display
    QString reason;          // in the line the game writes
};

// Names the row by its name alone in Google Test's output.
void PrintTo(const NoDisplayRow& row, std::ostream* os) { *os << row.name; }

class ShellNoDisplay : public ::testing::TestWithParam<NoDisplayRow> {};

TEST_P(ShellNoDisplay, TheGameSaysSoInOneLineAndExitsWithStatusOne)
{
    EnsureApp();
    const NoDisplayRow& row = GetParam();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Every variable a display could be found through is removed, so each row starts from an
    // environment with no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(name);
    for (const QString& setting : row.environment)
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    QProcess game;
    game.setProcessEnvironment(env);
    // The built game runs as a separate process, so its start-up failure and exit code are seen as
    // a player would see them.
    game.start(KEZ_BUILD_DIR "/bin/kez-zelnir", {});
    ASSERT_TRUE(game.waitForFinished(20000));
    const QString err = QString::fromLocal8Bit(game.readAllStandardError()).trimmed();
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit) << "no abort: " << err.toStdString();
    EXPECT_EQ(game.exitCode(), 1);
    const QStringList lines = err.split('\n');
    // The game's standard error must hold exactly one line once trimmed.
    ASSERT_EQ(lines.size(), 1) << "one clear line: " << err.toStdString();
    EXPECT_TRUE(lines[0].startsWith("kez-zelnir: no display found")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(row.reason)) << lines[0].toStdString();
}

// UnusedDisplay is called twice in the second row; both calls return the same number as long as no
// X socket appears in between. Each instance is named after its row.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShellNoDisplay,
    ::testing::Values(
        NoDisplayRow{"NothingSet", {}, "DISPLAY is not set"},
        NoDisplayRow{
            "DisplayWithNoServer", {"DISPLAY=" + UnusedDisplay()}, "cannot connect to DISPLAY " + UnusedDisplay()},
        NoDisplayRow{"OnlyAWaylandDisplay", {"WAYLAND_DISPLAY=wayland-0"}, "DISPLAY is not set"},
        NoDisplayRow{"WaylandSession", {"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"}, "DISPLAY is not set"},
        NoDisplayRow{"PlatformWithNoPlugin",
                     {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-0"},
                     "\"wayland\" cannot be started"}),
    [](const auto& info) { return std::string(info.param.name); });

// A window that fails while its controls are made.
class BrokenWindow : public Window {
public:
    // The name FindOpen looks the window up by.
    static constexpr const char* kClassName = "BrokenWindow.BrokenWindow";
    BrokenWindow() : Window(QString::fromLatin1(kClassName)) {}

protected:
    void Layout() override { ApplySettings(WindowFrameSettings()); }
    void CreateControls() override
    {
        // One control is made before the throw, so the window fails half-built.
        MakeControl<PushButton>("First");
        throw NilObjectException("control creation failed");
    }
};

TEST_F(ShellTest, AWindowThatFailsToBuildIsDiscardedAndTheErrorReachesTheCaller)
{
    // The error from CreateControls reaches the caller of ImplicitInstance.
    EXPECT_THROW(ImplicitInstance<BrokenWindow>(), NilObjectException);
    EXPECT_EQ(Window::FindOpen(BrokenWindow::kClassName), nullptr) << "no half-built window is handed out later";
    EXPECT_EQ(Window::OpenCount(), 0);
    // Nothing was kept from the failed build, so this call builds again and fails the same way.
    EXPECT_THROW(ImplicitInstance<BrokenWindow>(), NilObjectException) << "the next call builds afresh";
}

TEST_F(ShellTest, AFirstWindowThatFailsToBuildIsReportedAndTheGameQuitsWithStatusOne)
{
    EarlyStartup();
    // The start-up action fails on the first window. The game reports it once and quits with 1,
    // before the 10-second watchdog's 99.
    Framework::Initialise([] { ImplicitInstance<BrokenWindow>(); });
    QTimer::singleShot(10000, qApp, [] { Runtime::Quit(99); });
    Runtime::RunEventLoop();
    EXPECT_EQ(Runtime::ExitCode(), 1) << "99: the process ran on with no window";
    ASSERT_EQ(errors.Messages().size(), 1);
    EXPECT_TRUE(errors.Messages()[0].contains("control creation failed"));
    EXPECT_EQ(Window::OpenCount(), 0);
}

TEST_F(ShellTest, ALateStartUpErrorWithTheStartScreenUpLeavesTheGameRunning)
{
    EarlyStartup();
    Framework::Initialise([] {
        W_Start();
        // Thrown after the start screen exists, so it is reported but the game keeps running.
        throw NilObjectException("after the start screen");
    });
    // Runs after late start-up and the Open event.
    QTimer::singleShot(0, qApp, [] { Runtime::Quit(42); });
    Runtime::RunEventLoop();
    // Getting 42 shows that only the test's own timer ended the loop, and that the error did not
    // quit the game first.
    EXPECT_EQ(Runtime::ExitCode(), 42);
    ASSERT_EQ(errors.Messages().size(), 1);
    EXPECT_TRUE(errors.Messages()[0].contains("after the start screen"));
    // The start screen built before the throw stays open.
    EXPECT_NE(Window::FindOpen(kez::W_Start::kClassName), nullptr);
    EXPECT_TRUE(App()->AutoQuit()) << "the application's Open event was raised";
}
