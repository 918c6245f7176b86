#include "game/bot/BotSeries.h"

#include <utility>

#include "game/flow/GameManager.h"
#include "game/flow/LevelEndScreenBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace Vantorel {

namespace {
// Frames for the press to land and the cover to start before the bot looks again.
constexpr int kAfterTapFrames = 30;
}  // namespace

BotSeries::BotSeries(int seed, int64_t frameLimit, int levels)
    : _seed(seed), _frameLimit(frameLimit), _levelsLeft(levels) {
    startBot(0);
}

void BotSeries::startBot(int64_t firstFrame) {
    _bot = std::make_unique<Bot>(_seed, _frameLimit, firstFrame);
    _bot->onFinished = [this](const BotResult& r) { _done = r; };
}

void BotSeries::beginFrame(platform::World& world) {
    if (_bot) {
        _bot->beginFrame(world);
        if (_done) levelDone(*std::exchange(_done, std::nullopt));
        return;
    }
    if (_levelsLeft == 0) return;
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (!_wonLevel) {  // the next level has loaded
        startBot(world.time().frameCount);
        return beginFrame(world);
    }
    if (!_hands.busy()) tapContinue(*gm);
    if (auto* input = world.service<platform::Input>()) _hands.play(*input);
}

void BotSeries::levelDone(const BotResult& result) {
    --_levelsLeft;
    if (!result.won) _levelsLeft = 0;
    if (_levelsLeft > 0) {
        _wonLevel = GameManager::Instance;
        _bot.reset();
    }
    if (onLevelDone) onLevelDone(result, _levelsLeft == 0);
}

// The button grows in with the win screen: it is tapped once it stands at full size.
void BotSeries::tapContinue(const GameManager& gm) {
    LevelEndScreenBase* screen = gm.winScreen();
    platform::GameObject* button = screen ? screen->continueButton() : nullptr;
    if (!button || button->transform().localScale().x < 0.9f) return;
    if (const auto at = BotHands::centreOf(*button)) {
        _hands.tap(*at);
        _hands.wait(kAfterTapFrames);
    }
}

}  // namespace Vantorel
