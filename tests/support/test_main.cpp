// The test program's entry. Scenario bodies run only inside the layout
// their test builds for them (support/layout_run.h), so a run from the
// command line or ctest's listing never sees them as tests of their own.

#include "support/layout_run.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <string>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!InScenario()) {
        std::string filter = GTEST_FLAG_GET(filter);
        filter += filter.find('-') == std::string::npos ? "-*Scenario*" : ":*Scenario*";
        GTEST_FLAG_SET(filter, filter);
    }
    g_mainRunsFinalisers = true;
    const int result = RUN_ALL_TESTS();
    if (!Runtime::IsSetUp())
        return result;
    return Framework::Finish(result);
}
