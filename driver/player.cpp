/*
 * Plays whole scripted games through the driver. SoakPlan turns a game number into a Plan, and
 * Player::Play walks that plan from the start screen through each level to a right answer, a wrong
 * answer, a time-out or the win, then back to the start screen. Every wait goes through Step,
 * which runs the event loop until a condition holds or the step timeout passes, and records the
 * reason through Fail in failure_. Before each click that draws randomness, Play scripts the
 * coming draws from the plan's seed, so one seed replays the same game; levelsOpened_ keeps
 * counting across all games one Player plays.
 */
#include "driver/player.h"

#include "driver/driver.h"
#include "game/answer_keys.h"
#include "media/catalogue.h"
#include "platform/random.h"
#include "screens/level_screen.h"
#include "screens/w_start.h"

#include <QElapsedTimer>
#include <QPointer>

namespace Driver {
namespace {

// A well-mixed 32-bit value from a game number, so that neighbouring games
// differ in every respect.
std::uint32_t Mix(std::uint32_t x)
{
    // Each xor-shift folds high bits into low ones and each odd multiply carries low bits upward,
    // so one changed input bit reaches the whole result.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

const char* EndingName(Ending ending)
{
    switch (ending) {
    case Ending::WrongAnswer:
        return "a wrong answer";
    case Ending::TimeOut:
        return "a time-out";
    case Ending::Win:
        return "a win";
    }
    // Reached only for a value outside the three enumerators, as the switch has no default.
    return "?";
}

} // namespace

QString Plan::Describe() const
{
    // For example "reach level 3, end with a wrong answer, seed 12345".
    return QStringLiteral("reach level %1, end with %2, seed %3")
        .arg(reach)
        .arg(QLatin1String(EndingName(ending)))
        .arg(seed);
}

Plan SoakPlan(int game)
{
    // The +1 keeps game 0 off Mix(0), which is 0 because every step of Mix leaves 0 as it is.
    const std::uint32_t h = Mix(static_cast<std::uint32_t>(game) + 1);
    Plan plan;
    plan.seed = h;
    // The win test comes first, so games 2, 52, 102 and so on win at level 10; games 9, 19, 29 and
    // so on time out; all others lose on a wrong answer.
    if (game % 50 == 2) {
        plan.reach = AnswerKeys::kLevelCount;
        plan.ending = Ending::Win;
    } else if (game % 10 == 9) {
        // h % 2 puts the time-out on level 1 or 2.
        plan.reach = 1 + static_cast<int>(h % 2);
        plan.ending = Ending::TimeOut;
    } else {
        // Mostly early losses, now and then a long climb (to level 10 at most).
        plan.reach = 1 + static_cast<int>(h % 10 == 0 ? (h >> 4) % 10 : (h >> 4) % 2);
        // When h % 10 == 0 (one hash in ten), (h >> 4) % 10 gives a reach of 1..10; otherwise (h
        // >> 4) % 2 gives level 1 or 2.
        plan.ending = Ending::WrongAnswer;
    }
    return plan;
}

// Always false, so callers can return Fail(...) directly; each call replaces any earlier failure
// text.
bool Player::Fail(const QString& what)
{
    failure_ = what;
    return false;
}

// Times the wait so trace can report how long the step took; a timeout becomes the failure
// instead.
bool Player::Step(const QString& what, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    if (WaitFor(done, stepTimeoutMs_)) {
        if (trace)
            trace(QStringLiteral("%1 after %2 ms").arg(what).arg(clock.elapsed()));
        return true;
    }
    return Fail(QStringLiteral("%1 did not happen within %2 ms").arg(what).arg(stepTimeoutMs_));
}

LevelScreen* Player::AwaitLevel(int level)
{
    LevelScreen* screen = nullptr;
    if (!Step(QStringLiteral("level %1 opening").arg(level), [&] {
            screen = FindLevel(level);
            return screen && screen->Visible();
        }))
        return nullptr;
    // Counted only once the screen is found and visible, so a timed-out level is not counted.
    ++levelsOpened_;
    return screen;
}

// old goes null once the closed screen is really deleted, which WaitFor allows by sending deferred
// deletes on each pass.
bool Player::BackToStart(QPointer<Window> old, const QString& how)
{
    if (!Step(QStringLiteral("the start screen after %1").arg(how), [&] {
            const kez::W_Start* start = FindStartScreen();
            // The closed screen is discarded too, so nothing piles up.
            return start && start->Visible() && old.isNull();
        })) {
        // The failure text from Step gets the state of both screens appended, to tell a missing
        // start screen from a screen that never went away.
        const kez::W_Start* start = FindStartScreen();
        failure_ += QStringLiteral(" (start screen %1, the screen left %2)")
                        .arg(QLatin1String(!start             ? "not open"
                                           : start->Visible() ? "showing"
                                                              : "hidden"),
                             QLatin1String(old.isNull()    ? "discarded"
                                           : old->IsOpen() ? "still open"
                                                           : "closed"));
        return false;
    }
    // The start screen must then be the only open window, so a level left open is caught here.
    if (Window::OpenCount() != 1)
        return Fail(QStringLiteral("%1 windows open on the start screen").arg(Window::OpenCount()));
    return true;
}

bool Player::Play(const Plan& plan)
{
    failure_.clear();
    const std::uint32_t s = plan.seed;
    // For seed 700 and level 1: 700 / 7 = 100, (100 + 13) % 50 = 13; for level 3: (100 + 39) % 30
    // = 19.
    auto question = [s](int level) {
        return static_cast<std::int64_t>((s / 7 + static_cast<std::uint32_t>(level) * 13)
                                         % static_cast<std::uint32_t>(AnswerKeys::QuestionCount(level)));
    };
    const int correctClip = static_cast<int>(s % 16);
    const int wrongClip = static_cast<int>((s >> 4) % 37);

    if (!Step(QStringLiteral("the start screen"), [] { return FindStartScreen() && FindStartScreen()->Visible(); }))
        return false;
    // The start click draws level 1's question, so that draw is scripted before the click.
    Random::ScriptNextDraws({question(1)});
    Click(FindStartScreen()->Start_Button());

    for (int level = 1; level <= plan.reach; ++level) {
        LevelScreen* screen = AwaitLevel(level);
        if (!screen)
            return false;
        // The click that leaves a screen can take it away before it returns.
        QPointer<LevelScreen> guard = screen;
        if (onLevel)
            onLevel(*screen);
        // answer is the 1-based right area; a value outside 1..AnswerAreaCount means the level
        // drew no usable question.
        const std::int64_t answer = AnswerGlobal(level);
        if (answer < 1 || answer > screen->AnswerAreaCount())
            return Fail(QStringLiteral("level %1 opened with no right answer area (%2)").arg(level).arg(answer));

        const bool last = level == plan.reach;
        PictureAccessor lossPicture = nullptr;
        // A time-out plan makes no click at all: it only waits for the loss buttons, and then
        // expects the out-of-time picture.
        if (last && plan.ending == Ending::TimeOut) {
            lossPicture = &outoftime;
        } else {
            // The player thinks a little while the countdown plays; now and
            // then one clicks before the countdown has even loaded.
            const std::uint32_t mood = Mix(s + static_cast<std::uint32_t>(level));
            // A mood with mood % 8 == 0 pauses 0..29 ms, otherwise 150..399 ms; mood 9 gives 150 +
            // 1 = 151 ms.
            Pause(mood % 8 == 0 ? static_cast<int>(mood >> 3) % 30 : 150 + static_cast<int>(mood >> 3) % 250);
            // The pause runs the event loop, which may have deleted the screen; guard reports
            // that.
            if (!guard)
                return Fail(QStringLiteral("level %1 went away before its answer").arg(level));
            const bool right = !(last && plan.ending == Ending::WrongAnswer);
            const int areas = screen->AnswerAreaCount();
            // A nonzero offset below areas never lands on the right area: with 4 areas, answer 3
            // and offset 2, area = (3 - 1 + 2) % 4 + 1 = 1; on the 2-area final level the offset
            // is always 1.
            const int offset = right ? 0 : 1 + static_cast<int>((s >> 9) % static_cast<std::uint32_t>(areas - 1));
            const int area = (static_cast<int>(answer) - 1 + offset) % areas + 1;
            ::Canvas* target = screen->AnswerArea(area);
            // An answer area no longer visible is taken as the countdown having run out before the
            // click.
            if (!target->Visible())
                return Fail(QStringLiteral("level %1's countdown ran out before the player's click").arg(level));
            // The draws are scripted before the click because the click makes them; the final
            // level has no next question, so 0 fills that slot.
            Random::ScriptNextDraws(AnswerDraws(level, right, correctClip, wrongClip,
                                                level < AnswerKeys::kLevelCount ? question(level + 1) : 0));
            // The click itself can take a while: the player swaps movies inside it.
            QElapsedTimer clickClock;
            clickClock.start();
            Click(target);
            if (trace)
                trace(QStringLiteral("the answer click on level %1 took %2 ms").arg(level).arg(clickClock.elapsed()));
            if (!right) {
                lossPicture = &PolicemanGuy;
            } else if (level == AnswerKeys::kLevelCount) {
                // A right answer on level 10 plays the finish movie, then the start screen must
                // return.
                return BackToStart(guard.data(), QStringLiteral("the finish movie"));
            } else {
                // The next pass of the loop waits for the next level only after this one has
                // closed or been deleted.
                if (!Step(QStringLiteral("level %1 closing after a right answer").arg(level),
                          [&] { return !guard || !guard->IsOpen(); }))
                    return false;
                continue;
            }
        }

        if (!Step(QStringLiteral("the loss buttons on level %1").arg(level),
                  [&] { return guard && ShowsLossButtons(*guard); }))
            return false;
        // Both a wrong answer and a time-out must show their own loss picture.
        if (screen->ImageWell1()->Image() != lossPicture())
            return Fail(QStringLiteral("level %1 lost with %2 shows another picture")
                            .arg(level)
                            .arg(QLatin1String(EndingName(plan.ending))));
        Click(screen->PlayAgainButton());
        return BackToStart(guard.data(), QStringLiteral("PLAY AGAIN"));
    }
    // Reached when the loop ends without a return; for example, a Win plan with reach below 10
    // answers its last level right and leaves the loop here.
    return Fail(QStringLiteral("the plan (%1) does not end a game").arg(plan.Describe()));
}

} // namespace Driver
