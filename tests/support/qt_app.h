#pragma once

#include "platform/framework.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

// Runs the runtime's finalisers at the end of the test program, as the game
// does on its way out of main: while Qt's own globals are still there. Left
// to static destruction (or an atexit handler) it crashes the program.
class RuntimeFinisher : public ::testing::Environment {
public:
    void TearDown() override { Framework::Finish(); }
};

// Set by a test program's own main that runs the finalisers itself, after
// every result is out: they may end the process at once (see
// Framework::Finish).
inline bool g_mainRunsFinalisers = false;

// The tests' application object, made once per process through the layer
// exactly as the game makes it. Tests run offscreen unless told otherwise.
inline void EnsureApp()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kez_tests";
    static char* argv[] = {name, nullptr};
    Runtime::SetUp(argc, argv);
    Framework::PrepareBuiltInClasses();
    if (!g_mainRunsFinalisers)
        ::testing::AddGlobalTestEnvironment(new RuntimeFinisher);
}
