#include "app/startup.h"
#include "platform/framework.h"

// The game takes no command line, reads no settings and writes nothing.
// Its globals (the quiz state, the media caches, the menu-bar slot) already
// hold their start values when main begins.
int main(int argc, char** argv)
{
    // 1. The runtime, with the process's arguments.
    if (!Runtime::SetUp(argc, argv))
        return 1;
    // 2. Error catcher, early start-up, late start-up, event loop.
    StartupDriver();
    // 3. Finalisers and the exit status.
    return Framework::Finish();
}
