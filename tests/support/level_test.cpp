#include "support/level_test.h"

#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/window.h"
#include "support/qt_app.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <string>

namespace {

// What the application loop returns when the wait ran out before any quit.
constexpr int kNoQuit = -12345;

// A driver asked for the impossible fails the test that asked.
const bool kDriverFaultsFailTests = [] {
    Driver::SetFaultHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    return true;
}();

} // namespace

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

WindowWatch::WindowWatch() : fewest_(Window::OpenCount()), most_(Window::OpenCount())
{
    QCoreApplication::instance()->installEventFilter(this);
}

WindowWatch::~WindowWatch() { QCoreApplication::instance()->removeEventFilter(this); }

bool WindowWatch::eventFilter(QObject* watched, QEvent* event)
{
    fewest_ = std::min(fewest_, Window::OpenCount());
    most_ = std::max(most_, Window::OpenCount());
    // The close reaches the Qt window behind the game's window.
    Window* window = nullptr;
    for (const QString& name : OpenGameWindows()) {
        if (Window::FindOpen(name)->Widget() == watched)
            window = Window::FindOpen(name);
    }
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
    for (int k = 1; k <= screen->AnswerAreaCount(); ++k)
        state.areasShown += screen->AnswerArea(k)->Visible();
    state.timerOn = screen->Timer1()->Enabled();
    return state;
}

bool WaitUntilLost(const QPointer<LevelScreen>& screen, int timeoutMs)
{
    WaitFor([&] { return !screen || ShowsLossButtons(*screen); }, timeoutMs);
    return screen && ShowsLossButtons(*screen);
}

::testing::AssertionResult ShowsLoss(const LevelScreen* screen, const Ref<Picture>& picture)
{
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
    Random::ScriptNextDraws(std::move(draws));
    return OpenLevel(level);
}

std::vector<Ref<Movie>> Entries(const Ref<RefList<Movie>>& list)
{
    std::vector<Ref<Movie>> entries;
    for (int i = 0; i <= list->UpperBound(); ++i)
        entries.push_back((*list)[i]);
    return entries;
}
