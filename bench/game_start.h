#pragma once

// The game as the benchmark programs meet it: started as main starts it,
// with the start screen up.

#include "bench_support.h"

#include "driver/driver.h"
#include "platform/framework.h"
#include "platform/media_engine/media_engine.h"
#include "screens/level_screen.h"

// A player looks at the start screen a moment before pressing START, and
// the game readies its media stack in the background meanwhile: the first
// level is opened once that is done (its audio output checked), as a player
// finds it, or after kStartScreenPauseMs at most.
inline bool StartGameLikeAPlayer(int& argc, char** argv)
{
    constexpr int kStartScreenPauseMs = 3000;
    if (!Driver::StartGame(argc, argv))
        return false;
    Driver::WaitFor([] { return MediaEngine::AudioOutput() != MediaEngine::Audio::Unknown; }, kStartScreenPauseMs);
    return true;
}
