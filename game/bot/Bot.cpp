#include "game/bot/Bot.h"

#include <algorithm>
#include <limits>

#include "game/bot/RunWatcher.h"
#include "game/enemies/EnemyController.h"
#include "game/flow/Exit.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerShooting.h"
#include "game/weapons/TagList.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace Vantorel {

using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kEyeHeight = 1.2f;
constexpr float kReachOfRange = 0.8f;   // closes in to this share of the weapon's range
constexpr float kTooClose = 5.0f;       // backs away from nearer enemies while side stepping
constexpr float kSideStepPush = 0.35f;  // a light push: slow steps keep the aim steady
constexpr float kCornerReached = 0.3f;
constexpr int kStuckFrames = 45;
constexpr float kStuckDistance = 0.4f;
constexpr int kDetourFrames = 30;

Vec2 flat(Vec3 v) {
    return {v.x, v.z};
}

std::optional<Vec2> unit(Vec2 v) {
    const float length = glm::length(v);
    return length > 1e-4f ? std::optional<Vec2>(v / length) : std::nullopt;
}

float pathLength(const std::vector<Vec3>& corners) {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

bool alive(const EnemyController* enemy) {
    return enemy && !enemy->isDead();
}

}  // namespace

platform::Json BotResult::toJson() const {
    return {{"level", level},
            {"seed", seed},
            {"won", won},
            {"frames", frames},
            {"health_left", healthLeft},
            {"kills", kills},
            {"shots", shots},
            {"damage_taken", damageTaken},
            {"items_looted", itemsLooted}};
}

Bot::Bot(int seed, int64_t frameLimit)
    : _seed(seed), _frameLimit(frameLimit), _rng(uint32_t(seed)) {
    _result.seed = seed;
}

void Bot::beginFrame(platform::World& world) {
    if (_finished) return;
    const GameManager* gm = GameManager::Instance.get();
    const PlayerController* player = gm ? gm->playerController.get() : nullptr;
    const LevelManager* level = gm ? gm->levelManager.get() : nullptr;
    if (!player || !level) return;
    track(world, *gm, *player);
    if (gm->levelEnded()) return finish(world, *gm, RunWatcher::wasWon(*gm));
    if (world.time().frameCount >= _frameLimit) return finish(world, *gm, false);
    const bool playing = gm->levelStarted() && !player->gameEnded;  // not while walked out
    steer(world, playing ? decide(world, *player, *level) : std::nullopt);
}

std::optional<Vec2> Bot::decide(platform::World& world, const PlayerController& player,
                                const LevelManager& level) {
    const Vec3 me = player.transform().position();
    if (EnemyController* target = pickTarget(world, player, level)) {
        const Vec3 at = target->transform().position();
        const PlayerShooting* shooting = player.playerShooting.get();
        const Weapon* weapon = shooting ? shooting->currentWeapon() : nullptr;
        const float reach = (weapon ? weapon->range : 5.0f) * kReachOfRange;
        if (glm::distance(flat(me), flat(at)) < reach && sees(world, me, at))
            return sidestep(world, me, at);
        return unstick(me, walkTo(world, me, at));
    }
    const Exit* exit = level.exit();
    if (!exit || !exit->canExit) return std::nullopt;
    const std::vector<Vec3> path = exit->ExitPath();
    return unstick(me,
                   walkTo(world, me, path.empty() ? exit->transform().position() : path.front()));
}

// The hero keeps a held target while it stays in range, so that is the one to get a clear shot
// at; otherwise the enemy nearest along the navmesh.
EnemyController* Bot::pickTarget(platform::World& world, const PlayerController& player,
                                 const LevelManager& level) {
    if (const PlayerShooting* shooting = player.playerShooting.get())
        if (platform::GameObject* held = shooting->currentEnemyRoot())
            if (auto* enemy = held->getComponent<EnemyController>();
                alive(enemy) && shooting->isTargetingEnemy())
                return enemy;
    platform::NavSystem* nav = platform::NavSystem::of(world);
    const Vec3 me = player.transform().position();
    EnemyController* best = nullptr;
    float bestLength = std::numeric_limits<float>::infinity();
    std::vector<Vec3> corners;
    for (const auto& ref : level.enemiesInLevel()) {
        EnemyController* enemy = ref.get();
        if (!alive(enemy)) continue;
        const Vec3 at = enemy->transform().position();
        const bool routed = nav && nav->mesh().findPath(me, at, corners);
        const float length = routed ? pathLength(corners) : glm::distance(me, at);
        if (length < bestLength) {
            best = enemy;
            bestLength = length;
        }
    }
    return best;
}

// The direction to the next corner of the navmesh path; straight at the goal without a mesh.
std::optional<Vec2> Bot::walkTo(platform::World& world, Vec3 from, Vec3 goal) {
    std::vector<Vec3> corners;
    platform::NavSystem* nav = platform::NavSystem::of(world);
    if (nav && nav->mesh().findPath(from, goal, corners))
        for (const Vec3& corner : corners)
            if (glm::distance(flat(corner), flat(from)) > kCornerReached)
                return unit(flat(corner - from));
    return unit(flat(goal - from));
}

// Across the enemy's line of fire, turning back at random or where the navmesh ends; nearer
// than it likes, also away from the enemy.
std::optional<Vec2> Bot::sidestep(platform::World& world, Vec3 me, Vec3 enemy) {
    const auto toEnemy = unit(flat(enemy - me));
    if (!toEnemy) return std::nullopt;
    if (--_sideFrames <= 0) {
        _sideFrames = std::uniform_int_distribution<int>(40, 90)(_rng);
        _side = std::bernoulli_distribution(0.5)(_rng) ? 1.0f : -1.0f;
    }
    Vec2 across = Vec2(-toEnemy->y, toEnemy->x) * _side;
    platform::NavSystem* nav = platform::NavSystem::of(world);
    const Vec3 probe = me + Vec3(across.x, 0, across.y);
    if (nav && !nav->mesh().nearestPoint(probe, {0.2f, 1.0f, 0.2f})) {
        _side = -_side;
        across = -across;
    }
    Vec2 step = across;
    if (glm::distance(flat(me), flat(enemy)) < kTooClose) step -= *toEnemy;
    const auto direction = unit(step);
    return direction ? std::optional<Vec2>(*direction * kSideStepPush) : std::nullopt;
}

// A walk that has not moved for a while turns aside for a moment.
std::optional<Vec2> Bot::unstick(Vec3 me, std::optional<Vec2> wanted) {
    if (_detourFrames > 0) {
        --_detourFrames;
        return _detour;
    }
    _trail.push_back(me);
    if (_trail.size() > size_t(kStuckFrames)) _trail.pop_front();
    if (!wanted || _trail.size() < size_t(kStuckFrames) ||
        glm::distance(_trail.front(), me) > kStuckDistance)
        return wanted;
    const float side = std::bernoulli_distribution(0.5)(_rng) ? 1.0f : -1.0f;
    _detour = Vec2(-wanted->y, wanted->x) * side;
    _detourFrames = kDetourFrames;
    _trail.clear();
    return _detour;
}

bool Bot::sees(platform::World& world, Vec3 me, Vec3 enemy) const {
    platform::PhysicsWorld* physics = platform::PhysicsWorld::of(world);
    const GameManager* gm = GameManager::Instance.get();
    if (!physics || !gm) return true;
    const Vec3 eye = me + Vec3(0, kEyeHeight, 0), target = enemy + Vec3(0, kEyeHeight, 0);
    const float distance = glm::distance(eye, target);
    if (distance < 1e-3f) return true;
    return !physics->raycast(eye, (target - eye) / distance, distance, gm->obstacleLayerMask)
                .has_value();
}

// Damage is every fall of the health; shots are the player's bullets, counted as they appear.
void Bot::track(platform::World& world, const GameManager& gm, const PlayerController& player) {
    if (const PlayerHealth* health = player.playerHealth.get()) {
        const int now = health->currentHealth();
        if (_lastHealth >= 0 && now < _lastHealth) _result.damageTaken += _lastHealth - now;
        _lastHealth = now;
    }
    if (const LevelManager* level = gm.levelManager.get()) _result.kills = level->enemiesKilled;
    const int playerBullets = platform::Layers::nameToLayer("Bullet");
    for (platform::GameObject* bullet : world.findAllWithTag(TagList::BULLET))
        if (bullet->layer() == playerBullets && _bulletsSeen.insert(bullet->id().packed()).second)
            ++_result.shots;
}

// Only changes are queued, as a person's finger only reports moves.
void Bot::steer(platform::World& world, std::optional<Vec2> direction) {
    if (direction == _lastSteer) return;
    _lastSteer = direction;
    if (auto* input = world.service<platform::Input>()) input->queueJoystick(direction);
}

void Bot::finish(platform::World& world, const GameManager& gm, bool won) {
    _finished = true;
    _result.level = gm.GetLevelIndex() + 1;
    _result.won = won;
    _result.frames = world.time().frameCount;
    _result.healthLeft = std::max(0, _lastHealth);
    if (onFinished) onFinished(_result);
}

}  // namespace Vantorel
