/*
 * Plays a gun's effects and passes them on as events, so that parts such as a turning drum can
 * react without the gun knowing them. The flash and the other effects are separate calls:
 * FireBullets makes only the first, and a shooter wanting both must also call PlayOtherEffects.
 */
#include "game/weapons/GunModel.h"

#include "platform/core/World.h"

namespace Vantorel {

const platform::TypeInfo& GunModel::type() {
    using platform::field;
    using platform::method;
    static const platform::TypeInfo info = platform::makeType<GunModel, platform::Component>(
        "GunModel",
        {field("shootPoints", &GunModel::shootPoints),
         field("_muzzleFlash", &GunModel::_muzzleFlash)},
        {method("PlayMuzzleFlash", &GunModel::PlayMuzzleFlash),
         method("PlayOtherEffects", &GunModel::PlayOtherEffects),
         method("RemoveMyParticle", &GunModel::RemoveMyParticle)});
    return info;
}

void GunModel::PlayMuzzleFlash() {
    platform::render::ParticleSystem* flash = _muzzleFlash.get();
    // A gun without a flash also raises no OnPlayMuzzleEffect, so its listeners hear nothing.
    if (!flash) return;
    flash->play();
    OnPlayMuzzleEffect.invoke();
}

void GunModel::PlayOtherEffects() {
    OnPlayOtherEffects.invoke();
}

// A flash authored on the model's own object goes alone, so the icon keeps its model.
void GunModel::RemoveMyParticle() {
    platform::render::ParticleSystem* flash = _muzzleFlash.get();
    if (!flash) return;
    if (&flash->gameObject() == &gameObject())
        world().destroy(*flash);
    else
        world().destroy(flash->gameObject());
}

}  // namespace Vantorel
