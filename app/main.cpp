// The `vantorel` program: the game in a window, or headless for tests and automated play.
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "platform/app/Host.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/World.h"

int main(int argc, char** argv) {
    auto parsed = platform::parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    platform::Host host(*parsed.options);
    host.onStart = [](platform::Host& h) {
        Vantorel::registerGameTypes();
        Vantorel::GameManager::testLevelOverride = h.options().level;
        auto* scenes = h.world().service<platform::SceneManager>();
        if (scenes->loadBuildList() && scenes->sceneCount() > 0) scenes->loadScene(0);
    };
    return host.run();
}
