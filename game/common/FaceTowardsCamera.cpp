#include "game/common/FaceTowardsCamera.h"

#include <cstring>

#include "platform/render/Camera.h"

namespace Vantorel {

const platform::TypeInfo& FaceTowardsCamera::type() {
    using platform::field;
    using C = FaceTowardsCamera;
    static const platform::TypeInfo info = platform::makeType<C, platform::Component>(
        "FaceTowardsCamera",
        {field("_camera", &C::_camera), field("_rootObject", &C::_rootObject),
         field("_loopType", &C::_loopType)},
        {platform::method("FaceCamera", &C::FaceCamera)});
    return info;
}

void FaceTowardsCamera::start() {
    if (_camera) return;
    if (platform::render::Camera* main = platform::render::Camera::main())
        _camera = &main->gameObject();
}

void FaceTowardsCamera::update() {
    if (_loopType == LoopType::PerFrame) FaceCamera();
}
void FaceTowardsCamera::lateUpdate() {
    if (_loopType == LoopType::AfterFrame) FaceCamera();
}
void FaceTowardsCamera::fixedUpdate() {
    if (_loopType == LoopType::PerPhysicsStep) FaceCamera();
}

// Under a root the x and z angles trade places, which cancels the root's turn about y exactly.
void FaceTowardsCamera::FaceCamera() {
    if (platform::GameObject* root = _rootObject.get()) {
        const platform::Vec3 r = root->transform().localEulerAngles();
        transform().setLocalEulerAngles({-r.z, -r.y, -r.x});
        return;
    }
    if (const platform::GameObject* camera = _camera.get()) turnTowards(camera->transform());
}

// The same view as at the last turn turns nothing: an enemy standing under a still camera keeps
// its bar, and the bar's interface is not marked moved.
void FaceTowardsCamera::turnTowards(const platform::Transform& camera) {
    platform::Transform& self = transform();
    const platform::Transform* parent = self.parent();
    // The camera's own up keeps text level on screen wherever the object stands in the view.
    const View now{self.position() - camera.position(), camera.rotation() * platform::Vec3(0, 1, 0),
                   parent ? parent->rotation() : platform::quatIdentity(), self.localRotation()};
    if (std::memcmp(&now, &_lastView, sizeof(View)) == 0) return;
    _lastView = now;
    if (glm::length(now.away) < 1e-5f) return;
    // As setRotation would, with the parent's rotation already at hand.
    const platform::Quat turn = platform::lookRotation(glm::normalize(now.away), now.up);
    _lastView.local =
        parent ? platform::quatMul(platform::inverse(now.parentRotation), turn) : turn;
    self.setLocalRotation(_lastView.local);
}

}  // namespace Vantorel
