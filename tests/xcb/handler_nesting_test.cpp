// Handlers and the process under a real X server (Xvfb, the xcb platform):
// Qt sends pointer crossings there that the offscreen platform never does,
// and the connection to the server can break under the running game.

#include "game/answer_keys.h"
#include "media/catalogue.h"
#include "screens/level_screens.h"
#include "support/level_test.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Notes every handler of a level screen as it starts, and as faults: one
// that starts while another is still running, and a pointer crossing that
// reaches a hidden answer area.
class HandlerLog {
public:
    void Watch(LevelScreen* screen)
    {
        for (int k = 1; k <= screen->AnswerAreaCount(); ++k) {
            ::Canvas* area = screen->AnswerArea(k);
            const QString name = QStringLiteral("Canvas%1_").arg(k);
            const auto hidden = [area] { return !area->Visible(); };
            Wrap(area->MouseDown, name + "MouseDown", {});
            Wrap(area->MouseEnter, name + "MouseEnter", hidden);
            Wrap(area->MouseExit, name + "MouseExit", hidden);
        }
        Wrap(screen->MoviePlayer1()->Stop, "MoviePlayer1_Stop", {});
        Wrap(screen->Timer1()->Action, "Timer1_Action", {});
        Wrap(screen->PlayAgainButton()->Action, "PlayAgainButton_Action", {});
        Wrap(screen->QuitButton()->Action, "QuitButton_Action", {});
    }

    const QStringList& Seen() const { return seen_; }
    const QStringList& Faults() const { return faults_; }

private:
    struct Running {
        Running(QStringList& stack, const QString& name) : stack(stack) { stack << name; }
        ~Running() { stack.removeLast(); }
        QStringList& stack;
    };

    template <class R, class... Args>
    void Wrap(std::function<R(Args...)>& handler, const QString& name, std::function<bool()> hidden)
    {
        if (!handler)
            return;
        handler = [this, inner = handler, name, hidden](Args... args) -> R {
            seen_ << name;
            if (!running_.isEmpty())
                faults_ << name + " inside " + running_.last();
            if (hidden && hidden())
                faults_ << name + " on a hidden area";
            const Running running(running_, name);
            return inner(args...);
        };
    }

    QStringList seen_;
    QStringList faults_;
    QStringList running_;
};

// The real pointer of the X server comes to rest over the middle of a
// control; false if the control never heard of it.
bool RestPointerOn(::Canvas* area)
{
    QWidget* widget = area->Widget();
    QCursor::setPos(widget->mapToGlobal(widget->rect().center()));
    return WaitFor([area] { return area->Backdrop() == Selector(); });
}

enum class Act { RightClick, WrongClick, Wait };

struct NestingRow {
    const char* name;
    Act act;
    bool advances;     // to level 2; otherwise the game is lost on level 1
    const char* hider; // the handler that hides the area under the pointer
};

void PrintTo(const NestingRow& row, std::ostream* os) { *os << row.name; }

class HandlerNesting : public LevelTest, public ::testing::WithParamInterface<NestingRow> {};

TEST_P(HandlerNesting, HidingTheAreaUnderThePointerStartsNoHandlerInsideAnother)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    const NestingRow& row = GetParam();
    const int right = AnswerKeys::ForLevel(1)[0];
    QPointer<LevelScreen> screen;
    std::unique_ptr<HandlerLog> log;
    // The fixture's countdown lasts a second; on a loaded machine it may run
    // out before the pointer has come to rest and the click is made. Such
    // an attempt shows nothing: the level is opened again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (screen)
            CloseScreen(screen);
        screen = OpenLevelWith(1, {0});
        ASSERT_TRUE(screen);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen->Widget()));
        log = std::make_unique<HandlerLog>();
        log->Watch(screen);
        ::Canvas* area = screen->AnswerArea(row.act == Act::WrongClick ? (right == 1 ? 2 : 1) : right);
        ASSERT_TRUE(RestPointerOn(area)) << "the area under the pointer was never highlighted";
        if (row.act == Act::Wait)
            break;
        if (area->Visible()) {
            Click(area);
            break;
        }
    }

    if (row.advances) {
        ASSERT_TRUE(
            WaitFor([] { return Window::FindOpen(LevelClassName(2)) && !Window::FindOpen(LevelClassName(1)); }));
    } else {
        ASSERT_TRUE(WaitUntilLost(screen));
        EXPECT_EQ(StateOf(screen).areasShown, 0);
    }
    // Whatever Qt sent on the way has been handled by now.
    QTest::qWait(200);

    const QStringList& seen = log->Seen();
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const QString& h) { return h.endsWith(row.hider); }))
        << seen.join(", ").toStdString();
    EXPECT_TRUE(log->Faults().isEmpty()) << log->Faults().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(PointerOnAnArea, HandlerNesting,
                         ::testing::Values(NestingRow{"RightClick", Act::RightClick, true, "_MouseDown"},
                                           NestingRow{"WrongClick", Act::WrongClick, false, "_MouseDown"},
                                           NestingRow{"TimeOut", Act::Wait, false, "MoviePlayer1_Stop"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A connection of the test's own to an X server, to find the game's window
// and to take its connection away.
class XServer {
public:
    explicit XServer(const QByteArray& display) : connection_(xcb_connect(display.constData(), nullptr)) {}
    ~XServer() { xcb_disconnect(connection_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Reached() const { return xcb_connection_has_error(connection_) == 0; }

    // The top-level window that process `pid` shows, once it is on screen;
    // 0 if none came.
    xcb_window_t WaitForWindowOf(qint64 pid)
    {
        const xcb_atom_t pidAtom = Atom("_NET_WM_PID");
        xcb_window_t found = 0;
        WaitFor([&] {
            found = ShownWindowOf(pid, pidAtom);
            return found != 0;
        });
        return found;
    }

    // What `xdotool windowkill` does: the server closes that client's
    // connection.
    void KillClientOf(xcb_window_t window)
    {
        xcb_kill_client(connection_, window);
        xcb_flush(connection_);
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        const auto cookie = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(qstrlen(name)), name);
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(connection_, cookie, nullptr), &free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    xcb_window_t ShownWindowOf(qint64 pid, xcb_atom_t pidAtom)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr), &free);
        if (!tree)
            return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (PidOf(children[i], pidAtom) == pid && Viewable(children[i]))
                return children[i];
        }
        return 0;
    }

    qint64 PidOf(xcb_window_t window, xcb_atom_t pidAtom)
    {
        const auto cookie = xcb_get_property(connection_, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(connection_, cookie, nullptr), &free);
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return -1;
        return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    }

    bool Viewable(xcb_window_t window)
    {
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr),
            &free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    xcb_connection_t* connection_;
};

// An X server of the test's own, which it can take down.
class OwnXServer {
public:
    OwnXServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        // The server writes its display number on the descriptor named.
        process_.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        WaitFor([this] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; });
        const QByteArray number = process_.readLine().trimmed();
        if (!number.isEmpty())
            display_ = ':' + number;
    }
    ~OwnXServer() { Stop(); }

    QByteArray Display() const { return display_; }
    void Stop()
    {
        process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
    QByteArray display_;
};

enum class Break { ClientKilled, ServerDies };

struct BreakRow {
    const char* name;
    Break how;
};

void PrintTo(const BreakRow& row, std::ostream* os) { *os << row.name; }

class XConnectionBreaks : public ::testing::TestWithParam<BreakRow> {};

TEST_P(XConnectionBreaks, TheGameEndsWithStatusOneAndQtsLineNotACrash)
{
    EnsureApp();
    const BreakRow& row = GetParam();
    std::unique_ptr<OwnXServer> ownServer;
    QByteArray display = qgetenv("DISPLAY");
    if (row.how == Break::ServerDies) {
        ownServer = std::make_unique<OwnXServer>();
        display = ownServer->Display();
        if (display.isEmpty())
            GTEST_SKIP() << "no Xvfb of the test's own";
    }
    XServer server(display);
    ASSERT_TRUE(server.Reached()) << display.toStdString();

    QProcess game;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromLatin1(display));
    env.insert("QT_QPA_PLATFORM", "xcb");
    game.setProcessEnvironment(env);
    game.start(KEZ_BUILD_DIR "/bin/kez-zelnir", {});
    ASSERT_TRUE(game.waitForStarted());
    const xcb_window_t window = server.WaitForWindowOf(game.processId());
    ASSERT_NE(window, 0u) << "the start screen never came on screen";

    if (row.how == Break::ServerDies)
        ownServer->Stop();
    else
        server.KillClientOf(window);

    ASSERT_TRUE(game.waitForFinished(20000));
    const QString err = QString::fromLocal8Bit(game.readAllStandardError());
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(game.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("The X11 connection broke")) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, XConnectionBreaks,
                         ::testing::Values(BreakRow{"ClientKilled", Break::ClientKilled},
                                           BreakRow{"ServerDies", Break::ServerDies}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
