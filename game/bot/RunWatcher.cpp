/*
 * Polls the current game manager each frame, notes one entry when its level has ended, and packs
 * the entries with the stored settings into JSON on request.
 */
#include "game/bot/RunWatcher.h"

#include <variant>

#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"

namespace Vantorel {

bool RunWatcher::wasWon(const GameManager& gm) {
    const PlayerController* player = gm.playerController.get();
    const PlayerHealth* health = player ? player->playerHealth.get() : nullptr;
    // A missing player or health component counts as a loss.
    return health && health->currentHealth() > 0;
}

void RunWatcher::beginFrame(platform::World& world) {
    const GameManager* gm = GameManager::Instance.get();
    // A manager can report its end for many frames; comparing its id with the last one noted keeps
    // that to one entry, while a manager with another id is noted anew.
    if (!gm || !gm->levelEnded() || gm->id().packed() == _endedManager) return;
    _endedManager = gm->id().packed();
    _ends.push_back({gm->GetLevelIndex() + 1, wasWon(*gm), world.time().frameCount});
}

platform::Json RunWatcher::outcome(platform::World& world) const {
    platform::Json ends = platform::Json::array();
    for (const LevelEnd& e : _ends)
        ends.push_back({{"level", e.level}, {"won", e.won}, {"frame", e.frame}});
    platform::Json settings = platform::Json::object();
    // Without a store, the settings stay an empty object.
    if (auto* store = world.service<platform::SettingsStore>())
        for (const auto& [key, value] : store->all())
            std::visit([&, k = key](const auto& v) { settings[k] = v; }, value);
    return {{"ends", ends}, {"settings", settings}};
}

}  // namespace Vantorel
