#include "game/bot/Bot.h"

#include <algorithm>
#include <limits>

#include "game/bot/RunWatcher.h"
#include "game/enemies/EnemyController.h"
#include "game/flow/Exit.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/inventory/InventoryHandler.h"
#include "game/inventory/InventorySystem.h"
#include "game/loot/LootDrop.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerShooting.h"
#include "game/weaponbar/GunSelector.h"
#include "game/weaponbar/WeaponButton.h"
#include "game/weapons/GunModel.h"
#include "game/weapons/TagList.h"
#include "game/weapons/Weapon.h"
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
constexpr float kShoulder = 0.35f;
constexpr float kReachOfRange = 0.8f;   // closes in to this share of the weapon's range
constexpr float kTooClose = 5.0f;       // backs away from nearer enemies while side stepping,
constexpr float kKeepAway = 0.65f;      // or nearer than this share of the weapon's range
constexpr float kSideStepPush = 0.35f;  // a light push: slow steps keep the aim steady
constexpr float kBackOffPush = 0.7f;
constexpr int kBackOffWays = 16;
constexpr float kCornerReached = 0.3f;
constexpr int kStuckFrames = 45;
constexpr float kStuckDistance = 0.4f;
constexpr int kDetourFrames = 30;
// The interface, at a person's pace.
constexpr int kSettleFrames = 20;  // after a tap or a drag, for tweens and fades
constexpr int kDragFrames = 20;
constexpr int kBarLookFrames = 20;  // between looks at the weapon bar
constexpr int kFocusFrames = 30;    // an equip scrolls the bar to its button for half a second
constexpr int kBarDragFrames = 10;
constexpr int kBarHoldFrames = 8;   // held still before the lift, so the bar stops where it is
constexpr float kBarMargin = 20;    // pixels kept off the bar's ends by a drag
constexpr float kHealBelow = 0.5f;  // share of the maximum health
constexpr float kBetterWeapon = 1.1f;
constexpr int kHealthPacksKept = 6;  // more would only lengthen the bar and fill the backpack
// Crates.
constexpr float kCrateDetour = 12.0f;  // while enemies live, only crates this near by path
constexpr float kOnCrate = 0.5f;
constexpr int kOfferWaitFrames = 30;
constexpr int kStepOffFrames = 40;
constexpr int kCrateTries = 3;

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

bool anyAlive(const LevelManager& level) {
    const auto& enemies = level.enemiesInLevel();
    return std::any_of(enemies.begin(), enemies.end(),
                       [](const auto& e) { return alive(e.get()); });
}

// Damage a second from the definition (every shoot point of the model fires a bullet), times the
// reach squared: a longer reach hits first, from beyond most enemies' guns, and spread shots
// lose most of their bullets at the range the bot fights from. The flamethrower, whose damage is
// its fire, scores lowest.
float firePower(const Weapon* weapon) {
    if (!weapon) return 0;
    const GunModel* model = weapon->model.get();
    const size_t barrels = model ? std::max<size_t>(1, model->shootPoints.size()) : 1;
    return float(weapon->damage) * float(barrels) / std::max(weapon->fireInterval, 0.05f) *
           weapon->range * weapon->range;
}

// Where `item`, as it lies, fits into free cells of `backpack` without being pushed aside by
// the drop's clamping to the grid.
std::optional<platform::IVec2> freeRoom(InventorySystem& backpack, const PlacedObject& item) {
    const PlacedObjectTypeSO* shape = item.GetPlacedObjectTypeSO();
    if (!shape) return std::nullopt;
    auto& grid = backpack.GetGrid();
    auto free = [&](platform::IVec2 cell) {
        if (!grid.IsValidGridPosition(cell)) return false;
        const auto object = grid.GetGridObject(cell.x, cell.y);
        return object && object->CanPlaceObject();
    };
    for (int y = 0; y + shape->height <= grid.GetHeight(); ++y)
        for (int x = 0; x + shape->width <= grid.GetWidth(); ++x) {
            const auto cells = shape->GetGridPositionList({x, y}, item.GetDir());
            if (std::all_of(cells.begin(), cells.end(), free)) return platform::IVec2(x, y);
        }
    return std::nullopt;
}

// A cell of a backpack weapon of the same name on which `item`, dropped by its origin, lands
// without being pushed aside: the drop merges its ammunition into that weapon.
std::optional<platform::IVec2> sameWeapon(InventorySystem& backpack, const PlacedObject& item) {
    const PlacedObjectTypeSO* shape = item.GetPlacedObjectTypeSO();
    const GameManager* gm = GameManager::Instance.get();
    if (!shape || !gm || !gm->canWeaponBulletsMerge) return std::nullopt;
    const bool sideways =
        item.GetDir() == PlacedObject::Dir::Left || item.GetDir() == PlacedObject::Dir::Right;
    const platform::IVec2 size = sideways ? platform::IVec2(shape->height, shape->width)
                                          : platform::IVec2(shape->width, shape->height);
    const auto& grid = backpack.GetGrid();
    for (const auto& [id, ref] : backpack.placedObjectsAndIds) {
        const PlacedObject* other = ref.get();
        if (!other || other->nameString != item.nameString) continue;
        for (const platform::IVec2 cell : other->GetGridPositionList())
            if (cell.x + size.x <= grid.GetWidth() && cell.y + size.y <= grid.GetHeight())
                return cell;
    }
    return std::nullopt;
}

int countWhere(const InventorySystem& inventory,
               const std::function<bool(const PlacedObject&)>& is) {
    int n = 0;
    for (const auto& [id, ref] : inventory.placedObjectsAndIds)
        if (ref && is(*ref)) ++n;
    return n;
}

// How far a button lies outside the bar's view, in pixels; 0 when it is wholly in view.
float offView(platform::Vec4 view, platform::Vec4 rect) {
    return std::max({0.0f, view.x - rect.x, rect.x + rect.z - (view.x + view.z)});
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

Bot::Bot(int seed, int64_t frameLimit, int64_t firstFrame)
    : _seed(seed), _frameLimit(frameLimit), _firstFrame(firstFrame), _rng(uint32_t(seed)) {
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
    if (world.time().frameCount - _firstFrame >= _frameLimit) return finish(world, *gm, false);
    const bool playing = gm->levelStarted() && !player->gameEnded;  // not while walked out
    if (!playing) return steer(world, std::nullopt);
    // The thumb on the joystick keeps steering while the other works the weapon bar; only the
    // backpack, open or being opened, stands the hero still.
    if (!_hands.busy()) {
        noteLooted(InventoryHandler::Instance.get());
        _atBackpack = useInterface(world, *player);
    }
    steer(world, _atBackpack ? std::nullopt : decide(world, *player, *level));
    if (auto* input = world.service<platform::Input>()) _hands.play(*input);
}

bool Bot::useInterface(platform::World& world, const PlayerController& player) {
    InventoryHandler* handler = InventoryHandler::Instance.get();
    if (!handler) return false;
    if (handler->isIventoryOpen) {
        lootChest(*handler);
        return true;
    }
    platform::ui::Button* loot = handler->openLootButton();
    if (handler->currentLootDrop() && loot && loot->transform().localScale().x > 0.9f)
        if (const auto at = BotHands::centreOf(loot->gameObject())) {
            _hands.tap(*at);
            _hands.wait(kSettleFrames);
            return true;
        }
    useWeaponBar(world, *handler, player);
    return false;
}

// One item at a time into the backpack, then the close button.
void Bot::lootChest(InventoryHandler& handler) {
    if (handler.isChestOpen && dragOneItem(handler)) return;
    if (platform::ui::Button* close = handler.closeInventoryButton())
        if (const auto at = BotHands::centreOf(close->gameObject())) {
            _hands.tap(*at);
            _hands.wait(kSettleFrames);
            return;
        }
    // The first chest's hint holds the close button until a touch anywhere; a tap on an item
    // does nothing else.
    if (const InventorySystem* backpack = handler.playerInventory.get())
        if (const auto at = BotHands::cellOnScreen(*backpack, {0, 0})) _hands.tap(*at);
    _hands.wait(kSettleFrames);
}

// What a player who keeps the backpack for the levels ahead takes: a weapon the bot fights with
// (not the flamethrower, which scores nothing) and health packs up to a stock, so that the
// backpack keeps room for the guns that come later.
bool Bot::worthTaking(InventoryHandler& handler, const InventorySystem& backpack,
                      const PlacedObject& item) const {
    const Weapon* weapon = handler.GetWeaponSoFromName(item.nameString);
    if (!weapon) return false;
    if (!weapon->isHealth) return firePower(weapon) > 0;
    return countWhere(backpack, [&](const PlacedObject& o) {
               const Weapon* w = handler.GetWeaponSoFromName(o.nameString);
               return w && w->isHealth;
           }) < kHealthPacksKept;
}

// Grips the item by one of its cells and lets go over the same cell of where it goes: onto the
// same weapon in the backpack, which takes its ammunition, or else free room.
bool Bot::dragOneItem(InventoryHandler& handler) {
    InventorySystem* chest = handler.chestInventory.get();
    InventorySystem* backpack = handler.playerInventory.get();
    if (!chest || !backpack) return false;
    for (const auto& [id, ref] : chest->placedObjectsAndIds) {
        const PlacedObject* item = ref.get();
        if (!item || !_triedItems.insert(id).second || !worthTaking(handler, *backpack, *item))
            continue;
        const auto merge = sameWeapon(*backpack, *item);
        const auto room = merge ? merge : freeRoom(*backpack, *item);
        const auto cells = item->GetGridPositionList();
        if (!room || cells.empty()) continue;
        // Gripped by its origin when that is one of its cells, so a merge lands on the weapon.
        const platform::IVec2 grip =
            std::find(cells.begin(), cells.end(), item->GetGridPosition()) != cells.end()
                ? item->GetGridPosition()
                : cells.front();
        const auto from = BotHands::cellOnScreen(*chest, grip);
        const auto to = BotHands::cellOnScreen(*backpack, *room + grip - item->GetGridPosition());
        if (!from || !to) continue;
        _hands.drag(*from, *to, kDragFrames);
        _hands.wait(kSettleFrames);
        _draggedId = id;
        return true;
    }
    return false;
}

// A dragged item counts once it left the chest: placed in the backpack (its id goes with it) or
// merged into a weapon there.
void Bot::noteLooted(const InventoryHandler* handler) {
    if (!_draggedId) return;
    const InventorySystem* chest = handler ? handler->chestInventory.get() : nullptr;
    if (chest) {
        const auto it = chest->placedObjectsAndIds.find(*_draggedId);
        if (it == chest->placedObjectsAndIds.end() || !it->second) ++_result.itemsLooted;
    }
    _draggedId.reset();
}

// Hurt: a health pack. Otherwise the strongest weapon with bullets that is not reloading, of
// equals the one nearest the bar's view; with no weapon left, the backpack opened and closed
// brings the default items.
void Bot::useWeaponBar(platform::World& world, InventoryHandler& handler,
                       const PlayerController& player) {
    const int64_t now = world.time().frameCount;
    if (now < _nextBarLook) return;
    _nextBarLook = now + kBarLookFrames;
    const GunSelector* bar = handler.gunSelector.get();
    const PlayerShooting* shooting = player.playerShooting.get();
    const PlayerHealth* health = player.playerHealth.get();
    if (!bar || !shooting || !health) return;
    const auto buttons = bar->weaponButtons.inOrder();
    if (std::any_of(buttons.begin(), buttons.end(), [](auto* b) { return b->IsHealing; })) return;
    const WeaponButton* current = shooting->currentWeaponButton.get();
    if (current && !current->isUsed) current = nullptr;
    // A drag while the bar scrolls to a newly equipped button would be undone.
    const int equipped = current ? current->uniqueId : -1;
    if (equipped != _equippedSeen) {
        _equippedSeen = equipped;
        _nextBarLook = now + kFocusFrames;
        return;
    }
    if (float(health->currentHealth()) < kHealBelow * float(health->maxHealth()))
        if (WeaponButton* pack = nearestOnBar(
                handler, buttons, [](const WeaponButton& b) { return b.weaponData.isHealth; })) {
            tapOnBar(handler, pack->gameObject());
            return;
        }
    const bool anyWeapon = std::any_of(buttons.begin(), buttons.end(),
                                       [](auto* b) { return !b->weaponData.isHealth; });
    if (!anyWeapon) {
        if (platform::ui::Button* open = handler.openInventoryButton())
            if (const auto at = BotHands::centreOf(open->gameObject())) _hands.tap(*at);
        return;
    }
    auto powerOf = [&](const WeaponButton& b) {
        return firePower(handler.GetWeaponSoFromName(b.weaponData.nameString));
    };
    float bestPower = 0;
    for (const WeaponButton* b : buttons)
        if (!b->weaponData.isHealth && !b->IsReloading && b->remainingBullets() > 0)
            bestPower = std::max(bestPower, powerOf(*b));
    WeaponButton* best = nearestOnBar(handler, buttons, [&](const WeaponButton& b) {
        return !b.weaponData.isHealth && !b.IsReloading && b.remainingBullets() > 0 &&
               powerOf(b) >= bestPower;
    });
    if (!best || best == current) return;
    if (!current || bestPower > powerOf(*current) * kBetterWeapon)
        tapOnBar(handler, best->gameObject());
}

WeaponButton* Bot::nearestOnBar(InventoryHandler& handler,
                                const std::vector<WeaponButton*>& buttons,
                                const std::function<bool(const WeaponButton&)>& wanted) const {
    const auto view = barView(handler);
    WeaponButton* nearest = nullptr;
    float nearestOff = std::numeric_limits<float>::infinity();
    for (WeaponButton* b : buttons) {
        if (!wanted(*b)) continue;
        const auto rect = BotHands::rectOf(b->gameObject());
        const float off = view && rect ? offView(*view, *rect) : 0;
        if (off < nearestOff) {
            nearest = b;
            nearestOff = off;
        }
    }
    return nearest;
}

std::optional<platform::Vec4> Bot::barView(InventoryHandler& handler) const {
    const GunSelector* bar = handler.gunSelector.get();
    const platform::ui::ScrollView* scroll = bar ? bar->scrollRect.get() : nullptr;
    platform::ui::RectTransform* viewport = scroll ? scroll->viewport() : nullptr;
    return viewport ? BotHands::rectOf(viewport->gameObject()) : std::nullopt;
}

// A tap on a button in view; one beyond the bar's edge is brought in by dragging the bar, as far
// as a finger reaches across it, and held still before the lift so the bar does not fly on.
void Bot::tapOnBar(InventoryHandler& handler, platform::GameObject& button) {
    const auto view = barView(handler);
    const auto rect = BotHands::rectOf(button);
    if (!view || !rect) return;
    const float centre = rect->x + rect->z / 2, viewCentre = view->x + view->z / 2;
    const Vec2 at(centre, rect->y + rect->w / 2);
    if (offView(*view, *rect) <= 1) {
        _hands.tap(at);
        _hands.wait(4);
        return;
    }
    const float reach = view->z - 2 * kBarMargin;
    const float shift = std::clamp(viewCentre - centre, -reach, reach);
    const Vec2 from(viewCentre - shift / 2, at.y);
    _hands.drag(from, from + Vec2(shift, 0), kBarDragFrames, kBarHoldFrames);
    // The next look follows the drag at once.
    _nextBarLook = 0;
}

std::optional<Vec2> Bot::decide(platform::World& world, const PlayerController& player,
                                const LevelManager& level) {
    const Vec3 me = player.transform().position();
    if (!player.isInCombat)
        if (LootDrop* crate = pickCrate(world, player, level)) return walkOnto(world, me, *crate);
    _onCrateFrames = _offCrateFrames = 0;
    if (EnemyController* target = pickTarget(world, player, level)) {
        const Vec3 at = target->transform().position();
        const PlayerShooting* shooting = player.playerShooting.get();
        const Weapon* weapon = shooting ? shooting->currentWeapon() : nullptr;
        const float range = weapon ? weapon->range : 5.0f;
        if (glm::distance(flat(me), flat(at)) < range * kReachOfRange && sees(world, me, at))
            return sidestep(world, me, at, std::max(kTooClose, range * kKeepAway));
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

// The nearest unopened crate by path; while enemies live, only one close by.
LootDrop* Bot::pickCrate(platform::World& world, const PlayerController& player,
                         const LevelManager& level) {
    platform::NavSystem* nav = platform::NavSystem::of(world);
    const Vec3 me = player.transform().position();
    const float reach = anyAlive(level) ? kCrateDetour : std::numeric_limits<float>::infinity();
    LootDrop* best = nullptr;
    float bestLength = reach;
    std::vector<Vec3> corners;
    for (LootDrop* crate : world.findObjectsOfType<LootDrop>()) {
        if (crate->isUsed || _cratesGivenUp.contains(crate->gameObject().id().packed())) continue;
        const Vec3 at = crate->transform().position();
        if (nav && !nav->mesh().findPath(me, at, corners)) continue;
        const float length = nav ? pathLength(corners) : glm::distance(me, at);
        if (length < bestLength) {
            best = crate;
            bestLength = length;
        }
    }
    return best;
}

// Onto the crate and stand there for its offer. A crate stepped on in a fight offers nothing
// until stepped on again: step off and come back, a few times before giving it up.
std::optional<Vec2> Bot::walkOnto(platform::World& world, Vec3 me, LootDrop& crate) {
    const Vec3 at = crate.transform().position();
    if (_offCrateFrames > 0) {
        --_offCrateFrames;
        return unstick(me, unit(flat(me - at)));
    }
    if (glm::distance(flat(me), flat(at)) > kOnCrate && !atFloorsEnd(world, me, at))
        return unstick(me, walkTo(world, me, at));
    if (++_onCrateFrames < kOfferWaitFrames) return std::nullopt;
    _onCrateFrames = 0;
    _offCrateFrames = kStepOffFrames;
    const uint64_t key = crate.gameObject().id().packed();
    if (++_crateTries[key] >= kCrateTries) _cratesGivenUp.insert(key);
    return unit(flat(me - at));
}

// Standing where the navmesh path towards `goal` ends short of it: a crate that landed in a wall
// is as near as it gets here.
bool Bot::atFloorsEnd(platform::World& world, Vec3 me, Vec3 goal) const {
    std::vector<Vec3> corners;
    platform::NavSystem* nav = platform::NavSystem::of(world);
    return nav && nav->mesh().findPath(me, goal, corners) && !corners.empty() &&
           glm::distance(flat(corners.back()), flat(me)) < kOnCrate;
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

// Across the enemy's line of fire, turning back at random or where the navmesh ends. Nearer than
// it likes, it backs off the way with the most floor ahead, so that it is not pinned in a corner.
std::optional<Vec2> Bot::sidestep(platform::World& world, Vec3 me, Vec3 enemy, float tooClose) {
    const auto toEnemy = unit(flat(enemy - me));
    if (!toEnemy) return std::nullopt;
    if (--_sideFrames <= 0) {
        _sideFrames = std::uniform_int_distribution<int>(40, 90)(_rng);
        _side = std::bernoulli_distribution(0.5)(_rng) ? 1.0f : -1.0f;
    }
    platform::NavSystem* nav = platform::NavSystem::of(world);
    auto floorAt = [&](Vec2 direction, float distance) {
        const Vec3 probe = me + Vec3(direction.x, 0, direction.y) * distance;
        return !nav || nav->mesh().nearestPoint(probe, {0.2f, 1.0f, 0.2f}).has_value();
    };
    Vec2 across = Vec2(-toEnemy->y, toEnemy->x) * _side;
    if (!floorAt(across, 1)) {
        _side = -_side;
        across = -across;
    }
    if (glm::distance(flat(me), flat(enemy)) >= tooClose) return across * kSideStepPush;
    Vec2 best = across;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < kBackOffWays; ++i) {
        const float angle = 2 * glm::pi<float>() * float(i) / float(kBackOffWays);
        const Vec2 way(std::cos(angle), std::sin(angle));
        if (!floorAt(way, 1)) continue;
        const float room = floorAt(way, 2) + floorAt(way, 3.5f);
        const float score = -glm::dot(way, *toEnemy) + 0.3f * glm::dot(way, across) + room;
        if (score > bestScore) {
            best = way;
            bestScore = score;
        }
    }
    return best * kBackOffPush;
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
    const Vec3 along = (target - eye) / distance;
    // A corridor as wide as the hero: the gun is off the middle, and a line that grazes a
    // corner sends the bullets into the wall.
    const Vec3 side = glm::normalize(Vec3(-along.z, 0, along.x) + Vec3(1e-6f, 0, 0)) * kShoulder;
    for (const Vec3 offset : {Vec3(0), side, -side})
        if (physics->raycast(eye + offset, along, distance, gm->obstacleLayerMask)) return false;
    return true;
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
    _result.frames = world.time().frameCount - _firstFrame;
    _result.healthLeft = std::max(0, _lastHealth);
    if (onFinished) onFinished(_result);
}

}  // namespace Vantorel
