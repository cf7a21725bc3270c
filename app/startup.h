#pragma once

// The start-up driver: installs the error catcher, runs early start-up,
// hands the late start-up routine to the framework and runs the event loop.
// An error on the way is reported once; nothing after it runs.
void StartupDriver();

// Early start-up: the game's name handed to the runtime, high resolution
// on, platform classes and plug-ins ready, the application object made with
// the shared menu bar and registered.
void EarlyStartup();

// Late start-up: opens the default window, the start screen.
void LateStartup();
