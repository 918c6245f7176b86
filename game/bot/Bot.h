#pragma once
// The built-in player. Each frame it reads the world (the hero, the enemies, the exit, the
// navmesh) and answers with what a person has: the joystick direction, queued into the input
// queue like SDL events and scripts. It never calls game methods or sets fields, so what it
// does, a person can do. It walks to the target the hero holds (or the nearest enemy by path)
// until it sees it in range, then steps from side to side to spoil the enemies' aim. Out of a
// fight it walks onto loot crates, taps the loot button and drags the chest's items it wants onto
// the same weapon in the backpack or into free room; on the weapon bar it taps a health pack when
// hurt and the strongest loaded weapon, dragging the bar to reach one out of view while it keeps
// steering. With every enemy dead and the crates emptied it walks out of the open exit.
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "game/bot/BotHands.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/core/Subsystem.h"

class PlacedObject;

namespace platform {
class Input;
}

namespace Vantorel {

class GameManager;
class PlayerController;
class EnemyController;
class InventoryHandler;
class LevelManager;
class LootDrop;
class InventorySystem;
class WeaponButton;

struct BotResult {
    int level = 0;
    int seed = 0;
    bool won = false;
    int64_t frames = 0;
    int healthLeft = 0;
    int kills = 0;
    int shots = 0;
    int damageTaken = 0;
    int itemsLooted = 0;
    platform::Json toJson() const;
};

class Bot final : public platform::Subsystem {
  public:
    // Gives up as lost after `frameLimit` frames from `firstFrame`, the world frame it starts on.
    Bot(int seed, int64_t frameLimit, int64_t firstFrame = 0);

    void beginFrame(platform::World& world) override;
    std::function<void(const BotResult&)> onFinished;

  private:
    std::optional<platform::Vec2> decide(platform::World& world, const PlayerController& player,
                                         const LevelManager& level);
    // The interface: true while the bot stands for it (the backpack is open or being opened).
    bool useInterface(platform::World& world, const PlayerController& player);
    void lootChest(InventoryHandler& handler);
    bool dragOneItem(InventoryHandler& handler);
    // A weapon it fights with, or a health pack while it holds fewer than a stock.
    bool worthTaking(InventoryHandler& handler, const InventorySystem& backpack,
                     const PlacedObject& item) const;
    void useWeaponBar(platform::World& world, InventoryHandler& handler,
                      const PlayerController& player);
    // Of the buttons `wanted` takes, the one nearest the bar's view.
    WeaponButton* nearestOnBar(InventoryHandler& handler, const std::vector<WeaponButton*>& buttons,
                               const std::function<bool(const WeaponButton&)>& wanted) const;
    // The bar's view on screen (x, y, width, height); none while hidden.
    std::optional<platform::Vec4> barView(InventoryHandler& handler) const;
    void tapOnBar(InventoryHandler& handler, platform::GameObject& button);
    void noteLooted(const InventoryHandler* handler);
    LootDrop* pickCrate(platform::World& world, const PlayerController& player,
                        const LevelManager& level);
    std::optional<platform::Vec2> walkOnto(platform::World& world, platform::Vec3 me,
                                           LootDrop& crate);
    EnemyController* pickTarget(platform::World& world, const PlayerController& player,
                                const LevelManager& level);
    std::optional<platform::Vec2> walkTo(platform::World& world, platform::Vec3 from,
                                         platform::Vec3 goal);
    bool atFloorsEnd(platform::World& world, platform::Vec3 me, platform::Vec3 goal) const;
    std::optional<platform::Vec2> sidestep(platform::World& world, platform::Vec3 me,
                                           platform::Vec3 enemy, float tooClose);
    std::optional<platform::Vec2> unstick(platform::Vec3 me, std::optional<platform::Vec2> wanted);
    bool sees(platform::World& world, platform::Vec3 me, platform::Vec3 enemy) const;
    void track(platform::World& world, const GameManager& gm, const PlayerController& player);
    void steer(platform::World& world, std::optional<platform::Vec2> direction);
    void finish(platform::World& world, const GameManager& gm, bool won);

    int _seed;
    int64_t _frameLimit;
    int64_t _firstFrame;
    std::mt19937 _rng;  // its own: the game's generator is left to the game
    BotResult _result;
    bool _finished = false;
    int _lastHealth = -1;
    std::unordered_set<uint64_t> _bulletsSeen;
    std::optional<platform::Vec2> _lastSteer;
    // Side stepping: which side and for how many more frames.
    float _side = 1;
    int _sideFrames = 0;
    // Stuck handling: recent positions while walking, and a detour in progress.
    std::deque<platform::Vec3> _trail;
    platform::Vec2 _detour{0};
    int _detourFrames = 0;
    // The interface: the gesture under way, the chest item it drags, the items tried already.
    BotHands _hands;
    bool _atBackpack = false;  // the hands are busy with the backpack, so the hero stands
    int _equippedSeen = -1;    // the equipped button's id at the last look at the bar
    std::optional<int> _draggedId;
    std::unordered_set<int> _triedItems;
    int64_t _nextBarLook = 0;
    // Crates: frames spent on one that offers nothing, stepping off it, and crates given up.
    int _onCrateFrames = 0;
    int _offCrateFrames = 0;
    std::unordered_map<uint64_t, int> _crateTries;
    std::unordered_set<uint64_t> _cratesGivenUp;
};

}  // namespace Vantorel
