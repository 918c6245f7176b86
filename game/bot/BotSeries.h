#pragma once
// Plays on from level to level as a person does: a bot plays the level; after a win the series
// taps CONTINUE on the win screen and a fresh bot plays the level that loads, until the count
// of levels is played or one is lost.
#include <functional>
#include <memory>
#include <optional>

#include "game/bot/Bot.h"
#include "game/bot/BotHands.h"
#include "platform/core/Ref.h"

namespace Vantorel {

class BotSeries final : public platform::Subsystem {
  public:
    BotSeries(int seed, int64_t frameLimit, int levels);

    void beginFrame(platform::World& world) override;
    // After each level, with whether the series ends there (all played, or this one lost).
    std::function<void(const BotResult&, bool last)> onLevelDone;

  private:
    void startBot(int64_t firstFrame);
    void levelDone(const BotResult& result);
    void tapContinue(const GameManager& gm);

    int _seed;
    int64_t _frameLimit;
    int _levelsLeft;
    std::unique_ptr<Bot> _bot;
    std::optional<BotResult> _done;        // the level the bot just finished
    platform::Ref<GameManager> _wonLevel;  // the manager of the level won, until the next loads
    BotHands _hands;
};

}  // namespace Vantorel
