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
    ::testing::AddGlobalTestEnvironment(new RuntimeFinisher);
}
