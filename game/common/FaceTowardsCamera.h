#pragma once
// A billboard: turns its object to face the camera (its forward axis pointing away from it), or,
// under a root object, cancels the root's rotation; in the loop the designer picks.
#include "game/common/LoopType.h"
#include "platform/core/Component.h"

namespace Vantorel {

class FaceTowardsCamera final : public platform::Component {
  public:
    PLATFORM_TYPE()

    void FaceCamera();

    void start() override;
    void update() override;
    void lateUpdate() override;
    void fixedUpdate() override;

  private:
    // What a turn towards the camera is made of, and the local rotation it left.
    struct View {
        platform::Vec3 away{0, 0, 0}, up{0, 0, 0};
        platform::Quat parentRotation{0, 0, 0, 0}, local{0, 0, 0, 0};
    };
    static_assert(sizeof(View) == 14 * sizeof(float), "compared with memcmp: no padding");
    void turnTowards(const platform::Transform& camera);

    platform::Ref<platform::GameObject> _camera;
    platform::Ref<platform::GameObject> _rootObject;
    LoopType _loopType = LoopType::PerFrame;
    View _lastView;  // compared bit for bit
};

}  // namespace Vantorel
