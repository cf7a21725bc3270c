// What one test leaves behind must not reach the next when a test program
// runs whole (ctest runs each test in a process of its own, a developer
// often does not): after every test, the windows it left open are
// discarded and the game's shared state goes back to how a run starts.

#include "game/module1.h"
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
    for (std::int64_t* answer : {&Level1Answer, &Level2Answer, &Level3Answer, &Level4Answer, &Level5Answer,
                                 &Level6Answer, &Level7Answer, &Level8Answer, &Level9Answer, &Level10Answer})
        *answer = 0;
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
        Random::ScriptNextDraws({});
        Runtime::SetErrorReporter({});
    }
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanSlate);
    return true;
}();

} // namespace
