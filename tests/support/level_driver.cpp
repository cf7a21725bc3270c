/*
 * Drives the game's screens from inside the test process as a player would: it opens levels by
 * number, names their window classes, and sends clicks, hovers and close requests through Qt's
 * test events to each window's Qt handle. It also runs an action in the application's own event
 * loop to catch a quit, watches closes with an application-wide event filter, wraps a level's
 * movie stop handler to log what it left behind, and reads a level screen's state for the loss
 * assertions. LevelTest empties the scripted random draws before and after each test, and discards
 * every window before checking the errors that were reported.
 */
#include "support/level_driver.h"

#include "app/app.h"
#include "app/startup.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/window.h"
#include "screens/level_screens.h"
#include "screens/w_start.h"
#include "support/qt_app.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <string>

namespace {
// What the application loop returns when the wait ran out before any quit.
constexpr int kNoQuit = -12345;
} // namespace

// Checks the condition through QTest::qWaitFor, which processes events between checks; true once
// it holds, false when timeoutMs runs out first.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) { return QTest::qWaitFor(condition, timeoutMs); }

// Levels 1 to 10 map to their screens' opening functions; any other number fails the calling test
// and gives null, so callers must check the result.
LevelScreen* OpenLevel(int level)
{
    switch (level) {
    case 1:
        return W_1_Kez_Starter();
    case 2:
        return W_2_Kez_Novice();
    case 3:
        return W_3_Kez_Amateur();
    case 4:
        return W_4_Kez_Intermediate();
    case 5:
        return W_5_Kez_Enthusiast();
    case 6:
        return W_6_Kez_Advanced();
    case 7:
        return W_7_Kez_Expert();
    case 8:
        return W_8_Kez_Master();
    case 9:
        return W_9_Kez_GrandMaster();
    case 10:
        return W_10_Kez_Zelnir();
    }
    ADD_FAILURE() << "no level " << level;
    return nullptr;
}

// The level must lie in 1 to 10, because it indexes kNames directly; level 3, for example, gives
// "W_3_Kez_Amateur.W_3_Kez_Amateur".
QString LevelClassName(int level)
{
    static const char* const kNames[] = {
        "W_1_Kez_Starter",  "W_2_Kez_Novice", "W_3_Kez_Amateur", "W_4_Kez_Intermediate", "W_5_Kez_Enthusiast",
        "W_6_Kez_Advanced", "W_7_Kez_Expert", "W_8_Kez_Master",  "W_9_Kez_GrandMaster",  "W_10_Kez_Zelnir",
    };
    const QString name = QString::fromLatin1(kNames[level - 1]);
    return name + QLatin1Char('.') + name;
}

QString StartScreenClassName() { return QStringLiteral("W_Start.W_Start"); }

// Level 10 is followed by the start screen: NextScreenClassName(4) gives level 5's name,
// NextScreenClassName(10) gives "W_Start.W_Start".
QString NextScreenClassName(int level) { return level < 10 ? LevelClassName(level + 1) : StartScreenClassName(); }

// The result follows this fixed order, start screen first and then levels 1 to 10, not the order
// in which the windows opened.
QStringList OpenGameWindows()
{
    QStringList open;
    QStringList all{StartScreenClassName()};
    for (int level = 1; level <= 10; ++level)
        all << LevelClassName(level);
    for (const QString& name : all) {
        if (Window::FindOpen(name))
            open << name;
    }
    return open;
}

// A QPointer turns null only when the Window object is destroyed, so this waits until the screen
// is actually deleted, not merely closed.
void CloseScreen(Window* screen)
{
    QPointer<Window> closing = screen;
    screen->Close();
    if (!WaitFor([&] { return closing.isNull(); }))
        ADD_FAILURE() << "a closed screen was never taken away";
}

namespace {

// Fails the test when the window is null, has no native handle, or isn't visible; the handle is
// returned whenever it exists.
QWindow* HandleOf(Window* window)
{
    QWindow* handle = window ? window->Widget()->windowHandle() : nullptr;
    if (!handle || !window->Visible())
        ADD_FAILURE() << "the window is not on screen";
    return handle;
}

// QTest's events on a QWindow take coordinates of the window's widget, so points in the content
// widget are mapped into it.
QPoint InWindow(Window* window, QPoint contentPoint)
{
    return window->Content()->mapTo(window->Widget(), contentPoint);
}

// The control's centre, in the coordinates of its owner window's widget.
QPoint MiddleOf(const Control* control)
{
    QWidget* widget = control->Widget();
    return widget->mapTo(control->Owner()->Widget(), widget->rect().center());
}

} // namespace

// Nothing is sent when the owner window has no handle; the failure is already recorded by
// HandleOf.
void Click(const Control* control)
{
    if (QWindow* handle = HandleOf(control->Owner()))
        QTest::mouseClick(handle, Qt::LeftButton, {}, MiddleOf(control));
}

void ClickAt(Window* window, QPoint contentPoint)
{
    if (QWindow* handle = HandleOf(window))
        QTest::mouseClick(handle, Qt::LeftButton, {}, InWindow(window, contentPoint));
}

namespace {

// The window system tells a window when the pointer comes in from outside;
// Qt then starts following the pointer over its widgets.
void MovePointer(QWindow* handle, QPoint at)
{
    // Kept across calls so that only a change of window sends an enter event; because it is a
    // QPointer, it turns null when that window is destroyed, so a new window at the same address
    // still gets its enter.
    static QPointer<QWindow> pointerIn;
    if (pointerIn != handle) {
        QEnterEvent enter(at, at, handle->mapToGlobal(at));
        QCoreApplication::sendEvent(handle, &enter);
        pointerIn = handle;
    }
    QTest::mouseMove(handle, at);
}

} // namespace

void Hover(const Control* control)
{
    if (QWindow* handle = HandleOf(control->Owner()))
        MovePointer(handle, MiddleOf(control));
}

void HoverAt(Window* window, QPoint contentPoint)
{
    if (QWindow* handle = HandleOf(window))
        MovePointer(handle, InWindow(window, contentPoint));
}

// Closing the QWindow sends Qt's Close event, so the game's own close handling runs rather than a
// direct call to Window::Close.
void PressCloseBox(Window* window)
{
    // What a window system's close request comes down to in Qt.
    if (QWindow* handle = HandleOf(window))
        handle->close();
}

// The zero-delay timer fires the action only once the loop is running; the deadline timer ends the
// loop with kNoQuit. With waitMs 3000, an action that quits with 0 gives 0, while no quit gives
// nothing after 3 s. Both timers are locals, so neither can fire after this returns.
std::optional<int> QuitRequestedBy(const std::function<void()>& action, int waitMs)
{
    // The application's own loop, not a nested one: Qt forgets a quit once
    // that loop has returned, so the tests after this one can still run
    // event loops of their own.
    bool waitedOut = false;
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, action);
    start.start(0);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        waitedOut = true;
        QCoreApplication::exit(kNoQuit);
    });
    deadline.start(waitMs);
    Runtime::RunEventLoop();
    if (waitedOut)
        return std::nullopt;
    return Runtime::ExitCode();
}

// Early startup runs before the application object is looked up and opened.
void RegisterGameApp()
{
    EarlyStartup();
    Require(::App(), "application object")->Event_Open();
}

// Both bounds start at the current count, so they cover only counts seen from construction onward.
WindowWatch::WindowWatch() : fewest_(Window::OpenCount()), most_(Window::OpenCount())
{
    // A filter on the application sees the events of every object, which is how closes of the game
    // windows' widgets reach eventFilter.
    QCoreApplication::instance()->installEventFilter(this);
}

WindowWatch::~WindowWatch() { QCoreApplication::instance()->removeEventFilter(this); }

bool WindowWatch::eventFilter(QObject* watched, QEvent* event)
{
    // Updated on each event of any object, so a count that rises and falls between two events is
    // never seen.
    fewest_ = std::min(fewest_, Window::OpenCount());
    most_ = std::max(most_, Window::OpenCount());
    // The close reaches the Qt window behind the game's window.
    Window* window = nullptr;
    for (const QString& name : OpenGameWindows()) {
        if (Window::FindOpen(name)->Widget() == watched)
            window = Window::FindOpen(name);
    }
    // Only a Close reaching a window that is still open is noted; returning false lets every event
    // go on to its target.
    if (window && event->type() == QEvent::Close && window->IsOpen()) {
        Closing closing{window->ClassName(), {}};
        for (const QString& name : OpenGameWindows()) {
            Window* other = Window::FindOpen(name);
            if (other != window && other->Visible())
                closing.othersShown << name;
        }
        closings_.push_back(closing);
    }
    return false;
}

// Keeps a copy of the old handler and calls it from the wrapper. The movie is read before the
// handler runs, and the timer and buttons after it, so the log shows what the handler left behind.
// The log is captured by reference and must outlive the player's use of the wrapper.
void RecordStops(LevelScreen* screen, std::vector<StopSeen>& log)
{
    MoviePlayer* player = screen->MoviePlayer1();
    auto handler = player->Stop;
    player->Stop = [screen, handler, &log](MoviePlayer* sender) {
        StopSeen seen{sender->Movie()};
        handler(sender);
        seen.timerOn = screen->Timer1()->Enabled();
        seen.buttonsShown = screen->PlayAgainButton()->Visible() && screen->QuitButton()->Visible();
        log.push_back(seen);
    };
}

ScreenState StateOf(const LevelScreen* screen)
{
    ScreenState state;
    state.playAgainShown = screen->PlayAgainButton()->Visible();
    state.quitShown = screen->QuitButton()->Visible();
    // Answer areas are numbered from 1 to AnswerAreaCount inclusive; areasShown counts only the
    // visible ones.
    for (int k = 1; k <= screen->AnswerAreaCount(); ++k)
        state.areasShown += screen->AnswerArea(k)->Visible();
    state.timerOn = screen->Timer1()->Enabled();
    return state;
}

// Stops waiting as soon as the screen is destroyed, so a screen that moved on gives false without
// waiting out the timeout.
bool WaitUntilLost(const QPointer<LevelScreen>& screen, int timeoutMs)
{
    WaitFor([&] { return !screen || (screen->PlayAgainButton()->Visible() && screen->QuitButton()->Visible()); },
            timeoutMs);
    return screen && screen->PlayAgainButton()->Visible() && screen->QuitButton()->Visible();
}

::testing::AssertionResult ShowsLoss(const LevelScreen* screen, const Ref<Picture>& picture)
{
    // Every mismatch is collected, so a failure names them all: a hidden QUIT with the timer on
    // gives "not a lost game: QUIT hidden; a move to another screen pending;".
    const ScreenState state = StateOf(screen);
    std::string wrong;
    if (!picture)
        wrong += " no picture to compare with;";
    if (screen->ImageWell1()->Image() != picture)
        wrong += " another picture shown;";
    if (!state.playAgainShown)
        wrong += " PLAY AGAIN hidden;";
    if (!state.quitShown)
        wrong += " QUIT hidden;";
    if (state.areasShown > 0)
        wrong += " answer areas still shown;";
    if (state.timerOn)
        wrong += " a move to another screen pending;";
    if (!wrong.empty())
        return ::testing::AssertionFailure() << "not a lost game:" << wrong;
    return ::testing::AssertionSuccess();
}

void LevelTest::SetUp()
{
    EnsureApp();
    Random::ScriptNextDraws({});
}

void LevelTest::TearDown()
{
    Random::ScriptNextDraws({});
    // Windows are discarded and their deferred deletes flushed before the error check, so errors
    // raised while closing also count against the test.
    Window::DiscardAll();
    // Screens closed but not yet taken away go now, as when the game's event
    // loop ends: no movie may still be loading when the process exits.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!errorsExpected_) {
        EXPECT_TRUE(reported_.None());
    }
}

LevelScreen* LevelTest::OpenLevelWith(int level, std::vector<std::int64_t> draws)
{
    // Draws are scripted before the level opens, since its first draw, the question index, is
    // taken while it opens.
    Random::ScriptNextDraws(std::move(draws));
    return OpenLevel(level);
}

std::vector<Ref<Movie>> Entries(const Ref<RefList<Movie>>& list)
{
    std::vector<Ref<Movie>> entries;
    // Indices run from 0 to UpperBound inclusive.
    for (int i = 0; i <= list->UpperBound(); ++i)
        entries.push_back((*list)[i]);
    return entries;
}
