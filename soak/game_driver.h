#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class Canvas;
class LevelScreen;
class PushButton;
class Window;
namespace kez {
class W_Start;
} // namespace kez

// Plays the game through its real screens as a player would: clicks go to
// the controls' own widgets, and between clicks the event loop runs while
// the real movies play. The soak run and the tests that play with broken
// media both use it.
namespace GameDriver {

// Runs the event loop until done() holds; false when timeoutMs passed first.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);
// Runs the event loop for ms milliseconds.
void Pause(int ms);

// The open start screen or level screen (1..10), or nothing.
kez::W_Start* OpenStartScreen();
LevelScreen* OpenLevel(int level);

// A left click in the middle of the control's widget.
void Click(PushButton* button);
void Click(Canvas* area);

// Whether the loss buttons (PLAY AGAIN and QUIT) are showing.
bool LossButtonsShowing(const LevelScreen& screen);

// The draws an answer click on `level` makes, for Random::ScriptNextDraws:
// the correct clip, then the wrong clip (the final level draws only the
// wrong one), then, after a right answer, the next level's question.
// Clips and questions are 0-based.
std::vector<std::int64_t> AnswerDraws(int level, bool right, int correctClip, int wrongClip, int nextQuestion);

// The resident set size of this process (VmRSS), in KiB; -1 if unknown.
long ResidentKiB();

enum class Ending { WrongAnswer, TimeOut, Win };

// One game: right answers up to `reach` (1..10), where it ends as `ending`
// (Win only on level 10). `seed` picks the questions, the clips and how
// long the player thinks before a click.
struct Plan {
    int reach = 1;
    Ending ending = Ending::WrongAnswer;
    std::uint32_t seed = 0;

    QString Describe() const;
};

// The soak's mix for game n (0-based): mostly short games lost on a wrong
// answer, a time-out every tenth game, a win every fiftieth.
Plan SoakPlan(int game);

class Player {
public:
    explicit Player(int stepTimeoutMs = 10000) : stepTimeoutMs_(stepTimeoutMs) {}

    // Plays one game from the open start screen back to it (a loss goes
    // back through PLAY AGAIN). False when a step did not come within the
    // step timeout or a screen was not as it should be; Failure() says which.
    bool Play(const Plan& plan);
    QString Failure() const { return failure_; }

    // Called on each level screen once it is open, before the answer.
    std::function<void(LevelScreen&)> onLevel;
    // Told of every step as it comes, with how long it took.
    std::function<void(const QString&)> trace;

    // Level screens opened so far, over all games.
    int LevelsOpened() const { return levelsOpened_; }

private:
    bool Step(const QString& what, const std::function<bool()>& done);
    bool Fail(const QString& what);
    LevelScreen* AwaitLevel(int level);
    bool BackToStart(Window* leaving, const QString& how);

    int stepTimeoutMs_;
    QString failure_;
    int levelsOpened_ = 0;
};

} // namespace GameDriver
