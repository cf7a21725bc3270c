// The entry of every test program. Scenario bodies run only inside the
// layout their test builds for them (support/layout_run.h), so a run from
// the command line or ctest's listing never sees them as tests of their own.
//
// GoogleTest's result is the program's exit status, whichever way the
// program ends: the runtime's finalisers run only once every result and the
// summary are out, because with media work stuck at the end they end the
// process at once, with the status they are given (Framework::Finish).

#include "support/layout_run.h"

#include "platform/framework.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <string>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!InScenario()) {
        std::string filter = GTEST_FLAG_GET(filter);
        filter += filter.find('-') == std::string::npos ? "-*Scenario*" : ":*Scenario*";
        GTEST_FLAG_SET(filter, filter);
    }
    const int result = RUN_ALL_TESTS();
    if (!Runtime::IsSetUp())
        return result;
    // What the game's event loop takes away as it ends, before its
    // finalisers: the screens and players closed last.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return Framework::Finish(result);
}
