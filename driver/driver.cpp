/*
 * Drives the game the way a player or test would: it starts the game as main does, finds, opens
 * and closes its screens, clicks and points at controls through synthetic Qt input, and maps each
 * level to its answer global. Any misuse goes to Fault, which calls the handler given to
 * SetFaultHandler or, if none is set, throws std::logic_error. Every level number is checked
 * against AnswerKeys::kLevelCount first, and the callers of Fault still return an empty or null
 * value when the handler returns. MovePointer keeps the last window it entered in a static, which
 * all Hover calls share.
 */
#include "driver/driver.h"

#include "app/app.h"
#include "app/startup.h"
#include "game/answer_keys.h"
#include "game/module1.h"
#include "platform/errors.h"
#include "platform/framework.h"
#include "platform/movie_player.h"
#include "platform/window.h"
#include "screens/level_record.h"
#include "screens/level_screen.h"
#include "screens/w_start.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <stdexcept>

namespace Driver {
namespace {

FaultHandler& Faults()
{
    // Built on first use, and empty until SetFaultHandler stores one.
    static FaultHandler handler;
    return handler;
}

void Fault(const QString& what)
{
    // An empty std::function tests false, so with no handler set every fault becomes an exception.
    if (Faults())
        Faults()(what);
    else
        throw std::logic_error(what.toStdString());
}

bool IsLevel(int level) { return level >= 1 && level <= AnswerKeys::kLevelCount; }

} // namespace

void SetFaultHandler(FaultHandler handler) { Faults() = std::move(handler); }

// ---- the game's start ---------------------------------------------------------

bool StartGame(int& argc, char** argv)
{
    // Offscreen unless the caller already chose a platform, so the game can start without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // SetUp runs at most once per process; a second StartGame reuses the earlier set-up.
    if (!Runtime::IsSetUp() && !Runtime::SetUp(argc, argv))
        return false;
    Runtime::InstallErrorCatcher();
    EarlyStartup();
    Framework::Initialise(LateStartup);
    // True only once the start screen is both open and visible within WaitFor's wait.
    return WaitFor([] { return FindStartScreen() && FindStartScreen()->Visible(); });
}

void RegisterGameApp()
{
    EarlyStartup();
    // Only EarlyStartup and the application's open event, without Framework::Initialise or the
    // wait that StartGame adds.
    Require(::App(), "application object")->Event_Open();
}

// ---- screens --------------------------------------------------------------------

QString StartScreenClassName() { return QString::fromLatin1(kez::W_Start::kClassName); }

QString LevelClassName(int level)
{
    if (!IsLevel(level)) {
        // A handler may return, so the caller then gets an empty class name.
        Fault(QStringLiteral("there is no level %1").arg(level));
        return {};
    }
    return QString::fromLatin1(LevelRecordOf(level).className);
}

QString NextScreenClassName(int level)
{
    // Level 3 gives level 4's class; level kLevelCount leads back to the start screen.
    return level < AnswerKeys::kLevelCount ? LevelClassName(level + 1) : StartScreenClassName();
}

kez::W_Start* FindStartScreen() { return Cast<kez::W_Start>(Window::FindOpen(StartScreenClassName())); }

LevelScreen* FindLevel(int level)
{
    if (!IsLevel(level))
        return nullptr;
    return Cast<LevelScreen>(Window::FindOpen(LevelClassName(level)));
}

LevelScreen* OpenLevel(int level)
{
    if (!IsLevel(level)) {
        Fault(QStringLiteral("there is no level %1 to open").arg(level));
        return nullptr;
    }
    // Unlike FindLevel, the record's accessor builds the screen when it is not already open.
    return Cast<LevelScreen>(LevelRecordOf(level).self());
}

QStringList OpenGameWindows()
{
    QStringList open;
    if (FindStartScreen())
        open << StartScreenClassName();
    for (int level = 1; level <= AnswerKeys::kLevelCount; ++level) {
        if (FindLevel(level))
            open << LevelClassName(level);
    }
    return open;
}

void CloseScreen(Window* screen)
{
    // A QPointer turns null once the window object is deleted, which is how the wait sees the
    // screen gone; a bare pointer would dangle.
    QPointer<Window> closing = screen;
    screen->Close();
    if (!WaitFor([&] { return closing.isNull(); }))
        Fault(QStringLiteral("a closed screen was never taken away"));
}

bool WaitForFirstFrame(const LevelScreen* screen, int timeoutMs)
{
    const MoviePlayer* player = screen->MoviePlayer1();
    // False when the screen has no player or no frame is shown within timeoutMs.
    return player && WaitFor([player] { return player->FramesShown() > 0; }, timeoutMs);
}

bool ShowsLossButtons(const LevelScreen& screen)
{
    return screen.PlayAgainButton()->Visible() && screen.QuitButton()->Visible();
}

// ---- the player's hand ------------------------------------------------------

namespace {

QWindow* HandleOf(Window* window)
{
    QWindow* handle = window ? window->Widget()->windowHandle() : nullptr;
    // A window without a native handle or not visible cannot receive the synthetic events.
    if (!handle || !window->Visible()) {
        Fault(QStringLiteral("the window is not on screen"));
        return nullptr;
    }
    return handle;
}

QPoint InWindow(Window* window, QPoint contentPoint)
{
    return window->Content()->mapTo(window->Widget(), contentPoint);
}

QPoint MiddleOf(const Control* control)
{
    QWidget* widget = control->Widget();
    return widget->mapTo(control->Owner()->Widget(), widget->rect().center());
}

// The window system tells a window when the pointer comes in from outside;
// Qt then starts following the pointer over its widgets.
void MovePointer(QWindow* handle, QPoint at)
{
    // The enter event is sent only when the pointer moves into a different window; if that window
    // is deleted this turns null and the next move enters again.
    static QPointer<QWindow> pointerIn;
    if (pointerIn != handle) {
        QEnterEvent enter(at, at, handle->mapToGlobal(at));
        QCoreApplication::sendEvent(handle, &enter);
        pointerIn = handle;
    }
    QTest::mouseMove(handle, at);
}

} // namespace

void Click(const Control* control)
{
    // Fault returns void, so returning it ends the call without clicking.
    if (!control)
        return Fault(QStringLiteral("no control to click"));
    if (QWindow* handle = HandleOf(control->Owner()))
        QTest::mouseClick(handle, Qt::LeftButton, {}, MiddleOf(control));
}

void ClickAt(Window* window, QPoint contentPoint)
{
    if (QWindow* handle = HandleOf(window))
        QTest::mouseClick(handle, Qt::LeftButton, {}, InWindow(window, contentPoint));
}

void Hover(const Control* control)
{
    if (!control)
        return Fault(QStringLiteral("no control to point at"));
    if (QWindow* handle = HandleOf(control->Owner()))
        MovePointer(handle, MiddleOf(control));
}

void HoverAt(Window* window, QPoint contentPoint)
{
    if (QWindow* handle = HandleOf(window))
        MovePointer(handle, InWindow(window, contentPoint));
}

void PressCloseBox(Window* window)
{
    // What a window system's close request comes down to in Qt.
    if (QWindow* handle = HandleOf(window))
        handle->close();
}

// ---- answers ------------------------------------------------------------------

std::int64_t& AnswerGlobal(int level)
{
    using namespace Module1;
    // Index level − 1: level 1 maps to Level1Answer, level 10 to Level10Answer.
    static std::int64_t* const kGlobals[] = {&Level1Answer, &Level2Answer, &Level3Answer, &Level4Answer,
                                             &Level5Answer, &Level6Answer, &Level7Answer, &Level8Answer,
                                             &Level9Answer, &Level10Answer};
    static_assert(std::size(kGlobals) == AnswerKeys::kLevelCount);
    if (!IsLevel(level))
        Fault(QStringLiteral("level %1 has no answer").arg(level));
    // After a bad level and a returning handler, level 1's global is used so a valid reference is
    // still returned.
    return *kGlobals[IsLevel(level) ? level - 1 : 0];
}

// Right area 1 gives 2; any other value gives 1.
int WrongArea(int right) { return right == 1 ? 2 : 1; }

std::vector<std::int64_t> AnswerDraws(int level, bool right, int correctClip, int wrongClip, int nextQuestion)
{
    // On the last level only the wrong clip is listed, whether or not the answer is right;
    // elsewhere a wrong answer lists two values and a right one adds nextQuestion as a third.
    if (level == AnswerKeys::kLevelCount)
        return {wrongClip};
    if (!right)
        return {correctClip, wrongClip};
    return {correctClip, wrongClip, nextQuestion};
}

} // namespace Driver
