// What one test leaves behind must not reach the next when a test program
// runs whole (ctest runs each test in a process of its own, a developer
// often does not): after every test, the windows it left open are
// discarded and the game's shared state goes back to how a run starts.

#include "driver/driver.h"
#include "game/answer_keys.h"
#include "game/module1.h"
#include "platform/media_fault_box.h"
#include "platform/media_faults.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

void ResetQuizState()
{
    using namespace Module1;
    for (int level = 1; level <= AnswerKeys::kLevelCount; ++level)
        Driver::AnswerGlobal(level) = 0;
    TheAnswer1 = false;
    CorrectVideo = New<RefList<Movie>>(15);
    WrongVideo = New<RefList<Movie>>(36);
    num1 = 0;
    num1a = 0;
}

class CleanSlate : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (QCoreApplication::instance()) {
            Window::DiscardAll();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ResetQuizState();
        MediaFaults::ForgetReported();
        MediaFaultBox::Forget();
        MediaFaultBox::SetShower({});
        Random::ScriptNextDraws({});
        Runtime::SetErrorReporter({});
    }
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanSlate);
    return true;
}();

} // namespace
