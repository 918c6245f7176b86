/*
 * Hands out instances of a template, taking the one put back last before making a new one. Each
 * instance made is noted with its template's id, which tells despawn the idle list it belongs to.
 */
#include "platform/services/ObjectPool.h"

#include <algorithm>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform::services {

ObjectPool& ObjectPool::of(World& world) {
    if (auto* p = world.service<ObjectPool>()) return *p;
    return world.addService(std::make_shared<ObjectPool>(world));
}

ObjectPool& ObjectPool::current() {
    return of(World::current());
}

GameObject& ObjectPool::spawn(const GameObject& original, Vec3 position, Quat rotation,
                              Transform* parent) {
    auto& idle = idle_[original.id().packed()];
    while (!idle.empty()) {
        GameObject* reused = idle.back().get();
        idle.pop_back();
        if (!reused) continue;  // destroyed with its scene
        // Only parent, placement and active state are set; whatever else the last use changed
        // remains. Activation comes last, when the object is already in place.
        reused->transform().setParent(parent, false);
        reused->transform().setPositionAndRotation(position, rotation);
        reused->setActive(true);
        return *reused;
    }
    GameObject& made = world_.instantiate(original, position, rotation, parent);
    templateOf_[made.id().packed()] = original.id().packed();
    return made;
}

void ObjectPool::despawn(GameObject& instance) {
    auto it = templateOf_.find(instance.id().packed());
    if (it == templateOf_.end()) {
        logf("ObjectPool: {} was not spawned from the pool; left as it is", instance.path());
        return;
    }
    auto& idle = idle_[it->second];
    instance.setActive(false);
    // A repeated despawn must not list the object twice, or two spawns would hand out the same
    // one.
    if (std::find(idle.begin(), idle.end(), &instance) == idle.end()) idle.emplace_back(instance);
}

int ObjectPool::idleCount(const GameObject& original) const {
    auto it = idle_.find(original.id().packed());
    if (it == idle_.end()) return 0;
    int n = 0;
    // References to destroyed objects stay listed until a spawn pops them, so they are skipped
    // here.
    for (const auto& r : it->second) n += r ? 1 : 0;
    return n;
}

}  // namespace platform::services
