// Game after game in one process: each game must give back everything it
// made. A window, widget or media player left behind per game is what makes
// a long session grow; here it shows after a handful of games, exactly.

#include "support/qt_app.h"
#include "support/reported_errors.h"

#include "driver/driver.h"
#include "driver/player.h"
#include "platform/media_engine/playback.h"
#include "platform/media_engine/sound.h"
#include "platform/window.h"
#include "screens/w_start.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

namespace {

using Driver::Ending;
using Driver::Plan;

struct Census {
    int windows = 0;
    qsizetype widgets = 0;
    qsizetype mediaPlayers = 0; // the movie players' and the sounds' alike

    bool operator==(const Census&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Census& c)
{
    return os << c.windows << " windows, " << c.widgets << " widgets, " << c.mediaPlayers << " media players";
}

qsizetype SoundPlayers() { return Sound::LivePlays(); }

Census Take()
{
    Census census;
    census.windows = Window::OpenCount();
    const QWidgetList widgets = QApplication::allWidgets();
    census.widgets = widgets.size();
    census.mediaPlayers = Playback::LiveCount();
    return census;
}

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        W_Start();
    }

    void PlayAll(const std::vector<Plan>& plans)
    {
        for (const Plan& plan : plans)
            ASSERT_TRUE(player.Play(plan)) << plan.Describe().toStdString() << ": " << player.Failure().toStdString();
        // The last sad tune may still be playing.
        ASSERT_TRUE(Driver::WaitFor([] { return SoundPlayers() == 0; }, 10000)) << "a sound player never finished";
    }

    ReportedErrors errors;
    Driver::Player player;
};

} // namespace

TEST_F(SoakTest, EveryKindOfGameGivesBackItsWindowsWidgetsAndPlayers)
{
    PlayAll({{1, Ending::WrongAnswer, 1}});
    const Census before = Take();
    EXPECT_EQ(before.windows, 1) << "the start screen alone";

    PlayAll({{3, Ending::WrongAnswer, 2}, {2, Ending::TimeOut, 3}, {10, Ending::Win, 4}, {1, Ending::TimeOut, 5}});
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(player.LevelsOpened(), 1 + 3 + 2 + 10 + 1);
    EXPECT_TRUE(errors.None());
}
