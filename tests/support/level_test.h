#pragma once

#include "driver/driver.h"
#include "platform/list.h"
#include "platform/media_engine/movie.h"
#include "platform/object.h"
#include "platform/picture.h"
#include "screens/level_screen.h"
#include "support/reported_errors.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// What the level tests share: the driver's steps under their plain names,
// the quit a test can watch for, and the readings of a screen the
// assertions make.

using Driver::AnswerDraws;
using Driver::AnswerGlobal;
using Driver::Click;
using Driver::ClickAt;
using Driver::CloseScreen;
using Driver::FindLevel;
using Driver::FindStartScreen;
using Driver::Hover;
using Driver::HoverAt;
using Driver::kEventTimeoutMs;
using Driver::LevelClassName;
using Driver::NextScreenClassName;
using Driver::OpenGameWindows;
using Driver::OpenLevel;
using Driver::Pause;
using Driver::PressCloseBox;
using Driver::RegisterGameApp;
using Driver::ShowsLossButtons;
using Driver::StartScreenClassName;
using Driver::WaitFor;
using Driver::WrongArea;

// Runs `action` inside the application's event loop and tells whether the
// application was asked to quit while it ran or within `waitMs` after: the
// exit code asked for, or nothing. The loop ends with the quit, as the
// game's would, and later tests run their own loops as usual.
std::optional<int> QuitRequestedBy(const std::function<void()>& action, int waitMs = 3000);

// Watches the game's windows come and go: every close is noted with the
// windows that were open and visible at that moment, and the fewest and
// most windows open at any event since the watch began.
class WindowWatch : public QObject {
public:
    WindowWatch();
    ~WindowWatch() override;

    struct Closing {
        QString closed;
        QStringList othersShown; // open and visible while it closed
    };
    const std::vector<Closing>& Closings() const { return closings_; }
    int FewestOpen() const { return fewest_; }
    int MostOpen() const { return most_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<Closing> closings_;
    int fewest_;
    int most_;
};

// Notes every end of the level's movies as the level's own handler sees it:
// the movie that ended and what the handler left behind.
struct StopSeen {
    Ref<Movie> ended;
    bool timerOn = false;
    bool buttonsShown = false;
};
void RecordStops(LevelScreen* screen, std::vector<StopSeen>& log);

// What a level screen shows, read in one place for the assertions.
struct ScreenState {
    bool playAgainShown = false;
    bool quitShown = false;
    int areasShown = 0;
    bool timerOn = false;
};
ScreenState StateOf(const LevelScreen* screen);

// Waits until the screen shows PLAY AGAIN and QUIT; false if it timed out
// or the screen closed instead (moved on to another).
bool WaitUntilLost(const QPointer<LevelScreen>& screen, int timeoutMs = kEventTimeoutMs);

// A lost game as the player sees it: `picture` in the question's place,
// PLAY AGAIN and QUIT shown, no answer area left and no move pending.
::testing::AssertionResult ShowsLoss(const LevelScreen* screen, const Ref<Picture>& picture);

// The base of the level tests: the application up, errors from handlers
// collected (as the game runs, with the error catcher on) and none left
// unexpected, no scripted draws left over, and no stray windows afterwards.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a level after scripting the next draws: the question index
    // first, then the clip pickers' draws of the next click.
    LevelScreen* OpenLevelWith(int level, std::vector<std::int64_t> draws);

    ReportedErrors reported_;
    const QStringList& errors_ = reported_.Messages();
    bool errorsExpected_ = false;
};

// The clips of a picker list, in entry order (nothing for empty entries).
std::vector<Ref<Movie>> Entries(const Ref<RefList<Movie>>& list);
