// The `vantorel` program: the game in a window, or headless for tests and automated play.
#include <iostream>

#include "game/GameChecks.h"
#include "game/GameTypes.h"
#include "game/bot/BotSeries.h"
#include "game/bot/RunWatcher.h"
#include "game/flow/GameManager.h"
#include "platform/app/Host.h"
#include "platform/assets/ResourceWatch.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/World.h"

namespace {

// Ten minutes of play: a bot that has not ended the level by then has lost it.
constexpr int64_t kBotFrameLimit = 60 * 60 * 10;

// The bot plays until the level ends (or on through --bot-levels levels); each level's result
// is a line on stdout, so the last line is the last level's.
void addBot(platform::Host& h) {
    const int64_t limit = h.options().frames > 0 ? h.options().frames - 1 : kBotFrameLimit;
    auto& bot = h.world().addSubsystem(std::make_unique<Vantorel::BotSeries>(
        h.options().seed.value_or(0), limit, h.options().botLevels));
    bot.onLevelDone = [&h](const Vantorel::BotResult& r, bool last) {
        std::cout << r.toJson().dump() << '\n' << std::flush;
        if (last) h.quit(r.won ? 0 : 1);
    };
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = platform::parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    platform::Host host(*parsed.options);
    host.onStart = [](platform::Host& h) {
        Vantorel::registerGameTypes();
        h.world().addService(
            std::make_shared<Vantorel::LevelOverride>(Vantorel::LevelOverride{h.options().level}));
        if (h.options().watch)
            h.world().addService(std::make_shared<platform::ResourceWatch>(
                h.world().service<platform::Resources>()->roots()));
        auto& watcher = h.world().addSubsystem(std::make_unique<Vantorel::RunWatcher>());
        h.outcome = [&h, &watcher] { return watcher.outcome(h.world()); };
        if (h.options().bot) addBot(h);
        auto* scenes = h.world().service<platform::SceneManager>();
        if (scenes->loadBuildList() && scenes->sceneCount() > 0) scenes->loadScene(0);
    };
    host.onCheck = [](platform::Host&, platform::ResourceCheck& check) {
        Vantorel::registerGameTypes();
        Vantorel::addResourceChecks(check);
    };
    return host.run();
}
