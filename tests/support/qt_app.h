#pragma once

#include "platform/framework.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

// The tests' application object, made once per process through the layer
// exactly as the game makes it. Tests run offscreen unless told otherwise.
// The test program's main (support/test_main.cpp) runs the finalisers.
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
}
