// kez-bench-start: the game's own start-up, exactly as main runs it, stopped
// at the first paint of the start screen's content. It prints "painted <ns>"
// (CLOCK_MONOTONIC) so the driver can set it against the moment it spawned
// this process. The game itself carries nothing for this.

#include "bench_support.h"

#include "app/startup.h"
#include "platform/framework.h"
#include "platform/window.h"
#include "screens/w_start.h"

#include <exception>

namespace {

bool IsStartScreenContent(QObject* watched)
{
    // FindOpen, not W_Start(): the accessor would build the screen.
    const Window* start = Window::FindOpen(QString::fromLatin1(kez::W_Start::kClassName));
    return start && watched == start->Content();
}

} // namespace

int main(int argc, char** argv)
{
    if (!Runtime::SetUp(argc, argv))
        return 1;
    // StartupDriver's steps, with the probe in place once the application
    // object exists and before the event loop can paint anything.
    try {
        Runtime::InstallErrorCatcher();
        EarlyStartup();
        bench::FirstPaintProbe probe(IsStartScreenContent, [] { Runtime::Quit(0); });
        Framework::Initialise(LateStartup);
        Runtime::RunEventLoop();
    } catch (const std::exception& error) {
        Runtime::ReportUnhandled(error);
        Runtime::Quit(1);
    }
    return Framework::Finish();
}
