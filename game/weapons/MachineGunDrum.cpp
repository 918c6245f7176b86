#include "game/weapons/MachineGunDrum.h"

#include "game/weapons/GunModel.h"
#include "platform/core/World.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;

namespace {
constexpr float kTurnLeg = 0.25f;
constexpr float kRunTime = 2;
}  // namespace

const platform::TypeInfo& MachineGunDrum::type() {
    using platform::field;
    using D = MachineGunDrum;
    static const platform::TypeInfo info = platform::makeType<MachineGunDrum, platform::Component>(
        "MachineGunDrum",
        {field("gunModel", &D::gunModel), field("machineGunDrum", &D::machineGunDrum),
         field("isRotating", &D::isRotating)},
        {platform::method("GunModel_OnPlayOtherEffects", &D::GunModel_OnPlayOtherEffects)});
    return info;
}

void MachineGunDrum::start() {
    if (GunModel* model = gunModel.get())
        model->OnPlayOtherEffects.subscribe(*this, &MachineGunDrum::GunModel_OnPlayOtherEffects);
}

void MachineGunDrum::onDestroy() {
    killDrumTweens();
}

// Shots while the drum turns do not lengthen its run. From rest, the shortest way to 359 degrees
// is one degree back, so the drum turns the whole way round and back instead.
void MachineGunDrum::GunModel_OnPlayOtherEffects() {
    platform::GameObject* drum = machineGunDrum.get();
    if (isRotating || !drum) return;
    isRotating = true;
    tween::rotateLocalTo(drum->transform(), {0, 359, 0}, kTurnLeg, tween::RotateMode::FullAngle)
        .setEase(tween::Ease::Linear)
        .setLoops(-1, tween::LoopKind::Yoyo);
    startRoutine(WaitToStopRotate());
}

platform::Routine MachineGunDrum::WaitToStopRotate() {
    co_await platform::WaitSeconds{kRunTime};
    killDrumTweens();
    isRotating = false;
}

void MachineGunDrum::killDrumTweens() {
    if (platform::GameObject* drum = machineGunDrum.get()) tween::killTweensOf(drum->transform());
}

}  // namespace Vantorel
