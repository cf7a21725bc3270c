#include "startup.h"

#include "app.h"
#include "game/main_menu_bar.h"
#include "platform/framework.h"
#include "platform/media_engine/media_engine.h"
#include "screens/w_start.h"

#include <memory>

namespace {
// The application object lives until the process ends.
std::unique_ptr<kez::App> g_app;
} // namespace

void EarlyStartup()
{
    Runtime::SetApplicationName(QStringLiteral("KEZ ZELNIR"));
    Runtime::EnableHighResolution();
    Framework::PrepareBuiltInClasses();
    Runtime::PreparePlugins();
    // The game declares no document types.
    auto app = std::make_unique<kez::App>();
    app->Constructor();
    app->SetMenuBar(::MainMenuBar());
    g_app = std::move(app);
    Application::Register(g_app.get());
    // And no application-level menu handlers.
}

void LateStartup()
{
    // The start screen comes on screen by its own settings.
    W_Start();
    // Once it is up, movies and sounds get ready in the background: the
    // first level then opens at once, with its sound if there is any.
    MediaEngine::StartInBackground(250);
}

void StartupDriver()
{
    try {
        Runtime::InstallErrorCatcher();
        EarlyStartup();
        Framework::Initialise(LateStartup);
        Runtime::RunEventLoop();
    } catch (const std::exception& error) {
        Runtime::ReportUnhandled(error);
        Runtime::Quit(1);
    }
}
