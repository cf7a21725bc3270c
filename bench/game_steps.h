#pragma once

// The game's steps the benchmark programs drive: set-up as main does it, a
// level opened through its accessor, its countdown let run, and a screen
// closed the way the game closes it.

#include "bench_support.h"

#include "app/startup.h"
#include "platform/errors.h"
#include "platform/media_engine.h"
#include "platform/runtime.h"
#include "platform/window.h"
#include "screens/level_record.h"
#include "screens/level_screen.h"

#include <QCoreApplication>

namespace bench {

constexpr int kStartScreenPauseMs = 3000;

// Runtime set-up, early start-up and the start screen, as the game has them
// before the first level opens. Offscreen unless told otherwise.
inline bool SetUpGame(int& argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!Runtime::SetUp(argc, argv))
        return false;
    Runtime::InstallErrorCatcher();
    EarlyStartup();
    LateStartup();
    QCoreApplication::processEvents();
    // A player looks at the start screen a moment before pressing START,
    // and the game readies its media stack in the background meanwhile: the
    // first level is opened once that is done (its audio output checked),
    // as a player finds it, or after a pause of kStartScreenPauseMs at most.
    WaitUntil([] { return MediaEngine::AudioOutput() != MediaEngine::Audio::Unknown; }, kStartScreenPauseMs);
    return true;
}

// The level's implicit-instance accessor: the open screen, or a new one built,
// shown and opened (question pictures fetched, countdown started).
inline LevelScreen* OpenLevel(int level)
{
    return Cast<LevelScreen>(Require(LevelRecordOf(level).self(), "level screen"), "level screen");
}

// Runs the event loop until the screen's movie player has shown a frame
// (the countdown has really started). False on timeout.
inline bool WaitForFirstFrame(LevelScreen* screen, int timeoutMs = 5000)
{
    const MoviePlayer* player = Require(screen->MoviePlayer1(), "movie player");
    return WaitUntil([player] { return player->FramesShown() > 0; }, timeoutMs);
}

// Closes a screen and lets it be discarded, as after a level in the game.
inline void CloseAndDiscard(Window* window)
{
    window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A click on answer area k: the very handler a mouse press runs.
inline void ClickAnswer(LevelScreen* screen, int k)
{
    ::Canvas* area = Require(screen->AnswerArea(k), "answer area");
    if (!area->MouseDown)
        throw NilObjectException("answer handler");
    area->MouseDown(area, 10, 10);
}

} // namespace bench
