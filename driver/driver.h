#pragma once

// Plays the game through its real screens, for the tests, the soak run and
// the benchmarks alike. Clicks and pointer moves go to the window and reach
// the control under the pointer through Qt's own hit testing, so a hidden or
// covered control is not clicked; between steps the event loop runs while
// the real movies play.

#include "driver/wait.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class Control;
class LevelScreen;
class Window;
namespace kez {
class W_Start;
} // namespace kez

namespace Driver {

// ---- the game's start ---------------------------------------------------------

// The game as its main() starts it, short of handing the thread to the
// event loop: runtime set-up (offscreen unless a platform is named), the
// error catcher, start-up and the start screen on show. False when there is
// no display or the start screen did not come.
bool StartGame(int& argc, char** argv);

// Registers the game's application object, with AutoQuit on as its Open
// event leaves it.
void RegisterGameApp();

// ---- screens --------------------------------------------------------------------

QString StartScreenClassName();
QString LevelClassName(int level); // 1..10
// The screen that follows a right answer on a level: the next level, or the
// start screen after the final level.
QString NextScreenClassName(int level);

// The open start screen or level screen, or nothing: finding never builds.
kez::W_Start* FindStartScreen();
LevelScreen* FindLevel(int level);
// The level's own accessor: the open screen, or a new one built, shown and
// opened (question picture drawn, countdown started).
LevelScreen* OpenLevel(int level);

// The open game windows (start screen and levels), by class name.
QStringList OpenGameWindows();

// Closes a screen and lets the event loop take it away, players and all, as
// the game's loop does after a level.
void CloseScreen(Window* screen);

// Runs the event loop until the level's movie player has shown a frame (its
// countdown has really started). False on timeout.
bool WaitForFirstFrame(const LevelScreen* screen, int timeoutMs = kEventTimeoutMs);

// Whether the level shows PLAY AGAIN and QUIT.
bool ShowsLossButtons(const LevelScreen& screen);

// ---- the player's hand ------------------------------------------------------

// A left click in the middle of a control, or at a point of its window's
// content area.
void Click(const Control* control);
void ClickAt(Window* window, QPoint contentPoint);
// The pointer moves over the middle of a control, or to a point of the
// content area.
void Hover(const Control* control);
void HoverAt(Window* window, QPoint contentPoint);
// The window's close box, as the window system reports it.
void PressCloseBox(Window* window);

// ---- answers ------------------------------------------------------------------

// The answer area the game holds as right for a level (its LevelNAnswer),
// read from the quiz state itself rather than through the level screens.
std::int64_t& AnswerGlobal(int level);
// An answer area other than `right`.
int WrongArea(int right);

// The draws an answer click on `level` makes, for Random::ScriptNextDraws:
// the correct clip, then the wrong clip (the final level draws only the
// wrong one), then, after a right answer, the next level's question.
// Clips and questions are 0-based.
std::vector<std::int64_t> AnswerDraws(int level, bool right, int correctClip, int wrongClip, int nextQuestion);

// ---- misuse -------------------------------------------------------------------

// Where the driver says it was asked for the impossible (a click on a window
// that is not on screen, a level that does not exist). By default it throws
// a std::logic_error; the tests make it a test failure.
using FaultHandler = std::function<void(const QString& what)>;
void SetFaultHandler(FaultHandler handler);

} // namespace Driver
