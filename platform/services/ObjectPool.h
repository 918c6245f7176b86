#pragma once
// Reuses instances of templates: spawn takes an idle instance of the template (or makes one) and
// places it; despawn deactivates it and keeps it for the next spawn. Instances are scene objects,
// so a scene change destroys them and the pool forgets them.
//
//   GameObject& coin = ObjectPool::current().spawn(coinTemplate, position, rotation, parent);
//   ObjectPool::current().despawn(coin);
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class World;
class Transform;
}  // namespace platform

namespace platform::services {

class ObjectPool {
  public:
    explicit ObjectPool(World& world) : world_(world) {}
    static ObjectPool& current();
    static ObjectPool& of(World& world);

    GameObject& spawn(const GameObject& original, Vec3 position, Quat rotation,
                      Transform* parent = nullptr);
    // Objects the pool did not make are logged and left alone.
    void despawn(GameObject& instance);

    // Idle instances kept for `original`.
    int idleCount(const GameObject& original) const;

  private:
    World& world_;
    std::unordered_map<uint64_t, std::vector<Ref<GameObject>>> idle_;  // by template id
    std::unordered_map<uint64_t, uint64_t> templateOf_;                // instance id -> template id
};

}  // namespace platform::services
