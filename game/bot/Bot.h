#pragma once
// The built-in player. Each frame it reads the world (the hero, the enemies, the exit, the
// navmesh) and answers with what a person has: the joystick direction, queued into the input
// queue like SDL events and scripts. It never calls game methods or sets fields, so what it
// does, a person can do. It walks to the target the hero holds (or the nearest enemy by path)
// until it sees it in range, then steps from side to side to spoil the enemies' aim; with every
// enemy dead it walks out of the open exit.
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/core/Subsystem.h"

namespace platform {
class Input;
}

namespace Vantorel {

class GameManager;
class PlayerController;
class EnemyController;
class LevelManager;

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
    // Gives up as lost after `frameLimit` frames.
    Bot(int seed, int64_t frameLimit);

    void beginFrame(platform::World& world) override;
    std::function<void(const BotResult&)> onFinished;

  private:
    std::optional<platform::Vec2> decide(platform::World& world, const PlayerController& player,
                                         const LevelManager& level);
    EnemyController* pickTarget(platform::World& world, const PlayerController& player,
                                const LevelManager& level);
    std::optional<platform::Vec2> walkTo(platform::World& world, platform::Vec3 from,
                                         platform::Vec3 goal);
    std::optional<platform::Vec2> sidestep(platform::World& world, platform::Vec3 me,
                                           platform::Vec3 enemy);
    std::optional<platform::Vec2> unstick(platform::Vec3 me, std::optional<platform::Vec2> wanted);
    bool sees(platform::World& world, platform::Vec3 me, platform::Vec3 enemy) const;
    void track(platform::World& world, const GameManager& gm, const PlayerController& player);
    void steer(platform::World& world, std::optional<platform::Vec2> direction);
    void finish(platform::World& world, const GameManager& gm, bool won);

    int _seed;
    int64_t _frameLimit;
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
};

}  // namespace Vantorel
