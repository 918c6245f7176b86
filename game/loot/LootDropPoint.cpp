/*
 * Picks a landing point from _lootPoints, either at random or at random among those with no
 * obstacle near. The checked choice shuffles the list and takes the first free entry, so it tests
 * no more points than it needs to.
 */
#include "game/loot/LootDropPoint.h"

#include "game/common/CollectionsExtensions.h"
#include "game/flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace Vantorel {

const platform::TypeInfo& LootDropPoint::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<LootDropPoint, platform::Component>(
        "LootDropPoint", {field("_lootPoints", &LootDropPoint::_lootPoints),
                          field("_overlapSphereRadius", &LootDropPoint::_overlapSphereRadius)});
    return info;
}

bool LootDropPoint::isFree(const platform::GameObject& point) const {
    auto* physics = platform::PhysicsWorld::of(world());
    const GameManager* gm = GameManager::Instance.get();
    // Without a physics world or a GameManager there is nothing to test against, so the point
    // counts as free and the first non-null one wins.
    if (!physics || !gm) return true;
    return physics
        ->overlapSphere(point.transform().position(), _overlapSphereRadius, gm->obstacleLayerMask)
        .empty();
}

platform::GameObject* LootDropPoint::GetValidRandomPoint() {
    platform::log("Here");
    CollectionsExtensions::Shuffle(_lootPoints);
    for (size_t i = 0; i < _lootPoints.size(); ++i) {
        const platform::GameObject* point = _lootPoints[i].get();
        if (point && isFree(*point)) {
            // The index is the position after the shuffle, not the order set in the asset.
            platform::logf("Found {}", i);
            return _lootPoints[i].get();
        }
    }
    platform::log("Not found any valid point");
    if (_lootPoints.empty()) {
        platform::logf("LootDropPoint {}: no _lootPoints", gameObject().path());
        return nullptr;
    }
    // A blocked landing is preferred to none. The entry may itself be an empty reference, so
    // callers must still handle null.
    return _lootPoints.front().get();
}

platform::GameObject* LootDropPoint::GetRandomPoint() const {
    if (_lootPoints.empty()) return nullptr;
    // The upper bound is exclusive: three points give indices 0 to 2. Obstacles are not
    // considered.
    return _lootPoints[size_t(platform::Random::range(0, int(_lootPoints.size())))].get();
}

}  // namespace Vantorel
