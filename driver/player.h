#pragma once

// Whole games, played from the start screen back to it through the real
// screens: the soak run plays thousands, the tests a few with broken media.

#include "wait.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

class LevelScreen;
class Window;

namespace Driver {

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
    // A step may cover the first movie of a process (see wait.h).
    explicit Player(int stepTimeoutMs = kEventTimeoutMs) : stepTimeoutMs_(stepTimeoutMs) {}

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
    bool BackToStart(QPointer<Window> old, const QString& how);

    int stepTimeoutMs_;
    QString failure_;
    int levelsOpened_ = 0;
};

} // namespace Driver
