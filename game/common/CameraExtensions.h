/*
 * Offers stateless helpers that take a camera by reference and start tweens on it, so a caller
 * gets control back before the camera has arrived.
 */
#pragma once
// Camera moves and the damage shake. Each first kills the tweens on the camera's object.
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace Vantorel {

class CameraExtensions {
public:
    static void TransitionCamera(platform::render::Camera& cam, const platform::GameObject& newPos, float duration);
    // Rotations are Euler angles, in world space here and in the parent's space for the local
    // versions.
    static void TransitionCamera(platform::render::Camera& cam, platform::Vec3 newPos, platform::Vec3 newRot,
                                 float duration);
    // Only this overload takes a delay; the one below starts at once.
    static void TransitionCameraLocal(platform::render::Camera& cam, const platform::GameObject& newPos,
                                      float duration, float delay);
    static void TransitionCameraLocal(platform::render::Camera& cam, platform::Vec3 newPos, platform::Vec3 newRot,
                                      float duration);
    static void ChangeFOV(platform::render::Camera& cam, float newFOV, float duration);
    // `direction` is scaled by `power` as it stands, without being normalised, so its length
    // counts too.
    static void Shake(platform::render::Camera& cam, platform::Vec3 direction, float power);
};

}  // namespace Vantorel
