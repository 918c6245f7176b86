/*
 * Moves, turns, zooms and shakes a camera by starting tweens and returning at once. The transition
 * overloads reduce to two helpers, one working in world space and one in the parent's space, which
 * replace whatever tweens the transform had. Moves and shakes share that transform, so starting
 * one cancels the other.
 */
#include "game/common/CameraExtensions.h"

#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;
using platform::Vec3;
using tween::Ease;

namespace {
void moveWorld(platform::render::Camera& cam, Vec3 pos, Vec3 rot, float duration) {
    platform::Transform& t = cam.transform();
    // Killed once, before both new tweens start; a kill between them would remove the move just
    // begun.
    tween::killTweensOf(t, false);
    tween::moveTo(t, pos, duration).setEase(Ease::Linear);
    tween::rotateTo(t, rot, duration).setEase(Ease::Linear);
}
void moveLocal(platform::render::Camera& cam, Vec3 pos, Vec3 rot, float duration, float delay) {
    platform::Transform& t = cam.transform();
    tween::killTweensOf(t, false);
    // Both tweens get the same delay, so position and rotation set off and arrive together.
    tween::moveLocalTo(t, pos, duration).setEase(Ease::Linear).setDelay(delay);
    tween::rotateLocalTo(t, rot, duration).setEase(Ease::Linear).setDelay(delay);
}
}  // namespace

void CameraExtensions::TransitionCamera(platform::render::Camera& cam, const platform::GameObject& newPos,
                                        float duration) {
    // The pose is read once at the call; if `newPos` moves later, the camera does not follow it.
    moveWorld(cam, newPos.transform().position(), newPos.transform().eulerAngles(), duration);
}

void CameraExtensions::TransitionCamera(platform::render::Camera& cam, Vec3 newPos, Vec3 newRot, float duration) {
    moveWorld(cam, newPos, newRot, duration);
}

void CameraExtensions::TransitionCameraLocal(platform::render::Camera& cam, const platform::GameObject& newPos,
                                             float duration, float delay) {
    // These values are relative to the parent of `newPos` but are applied relative to the camera's
    // parent, so the two match on screen only if both parents share the same space.
    moveLocal(cam, newPos.transform().localPosition(), newPos.transform().localEulerAngles(), duration, delay);
}

void CameraExtensions::TransitionCameraLocal(platform::render::Camera& cam, Vec3 newPos, Vec3 newRot,
                                             float duration) {
    moveLocal(cam, newPos, newRot, duration, 0);
}

void CameraExtensions::ChangeFOV(platform::render::Camera& cam, float newFOV, float duration) {
    // The kill and the tween are keyed to the camera component here, not to its transform as in
    // the moves.
    tween::killTweensOf(cam, false);
    tween::fovTo(cam, newFOV, duration).setEase(Ease::Linear);
}

// A kick one way, a 0.1 s swing there and back, then the rest rotation again. A shake during a
// shake takes the shaken rotation as its rest.
void CameraExtensions::Shake(platform::render::Camera& cam, Vec3 direction, float power) {
    platform::Transform& t = cam.transform();
    // Read before the kick, as the swing is built around it. With rest (10, 0, 0), direction (0,
    // 0, 1) and power 2, the camera jumps to (10, 0, 2), swings to (10, 0, -2) and returns to (10,
    // 0, 2); the callback then restores (10, 0, 0).
    const Vec3 rest = t.localEulerAngles();
    tween::killTweensOf(t, false);
    t.setLocalEulerAngles(rest + direction * power);
    tween::rotateLocalTo(t, rest - direction * power, 0.05f)
        .setEase(Ease::Linear)
        .setLoops(2, tween::LoopKind::Yoyo)
        .onComplete([ref = platform::Ref<platform::Transform>(t), rest] {
            if (ref) ref->setLocalEulerAngles(rest);
        });
}

}  // namespace Vantorel
