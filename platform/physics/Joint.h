#pragma once
// Ties the body on this object to `connectedBody` (or to a fixed point in the world when it has
// none) at `anchor`, given in this object's local space. The joint exists in the simulation
// while it is enabled and both bodies are in the world.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class Rigidbody;
namespace physics {
struct JointProxy;
}

class Joint : public Component {
  public:
    PLATFORM_TYPE()
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vec3 anchor{0};

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    physics::JointProxy* proxy_ = nullptr;
};

}  // namespace platform
