#pragma once
// The level's exit door with a trigger volume. Once open, the player's physics body walking in
// starts the extraction walk along the path points.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace Vantorel {

class Exit final : public platform::Component {
  public:
    PLATFORM_TYPE()

    bool canExit = false;

    void OpenDoor();
    void CloseDoor();
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerStay(platform::Collider& other) override;

    // The world positions of the path points, in walking order.
    std::vector<platform::Vec3> ExitPath() const;

  private:
    void turnDoor(platform::Vec3 euler);

    platform::Ref<platform::GameObject> _door;
    platform::Ref<platform::render::ParticleSystem> _doorUnlockParticle;
    std::vector<platform::Ref<platform::GameObject>> _exitPosition;
    std::vector<platform::Ref<platform::GameObject>> _objectsToShow;
    bool _walkStarted = false;
};

}  // namespace Vantorel
