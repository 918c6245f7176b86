/*
 * Finds the hand point for a weapon class, puts a copy of the gun model there and fires bullets
 * from that model. HoldGunModel returns the gun that FireBullets later needs, and it may return
 * null, while FireBullets takes a reference; the caller must check in between.
 */
#include "game/weapons/GunSlot.h"

#include "game/weapons/Bullet.h"
#include "game/weapons/GunModel.h"
#include "game/weapons/Weapon.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Vantorel {

const std::vector<platform::FieldInfo>& GunSlot::fields() {
    static const std::vector<platform::FieldInfo> f = {
        platform::field("weaponClass", &GunSlot::weaponClass),
        platform::field("point", &GunSlot::point)};
    return f;
}

platform::GameObject* GunSlot::Find(const std::vector<GunSlot>& slots, WeaponClass weaponClass) {
    for (const GunSlot& slot : slots)
        if (slot.weaponClass == weaponClass) return slot.point.get();
    return nullptr;
}

GunModel* HoldGunModel(const Weapon& weapon, const std::vector<GunSlot>& slots,
                       platform::Ref<GunModel>& held, const platform::GameObject& owner) {
    platform::World& world = owner.world();
    if (GunModel* old = held.get()) world.destroy(&old->gameObject());
    // Cleared before the checks below, so a failed change leaves no reference to the gun just
    // destroyed.
    held = nullptr;
    platform::GameObject* point = GunSlot::Find(slots, weapon.weaponClass);
    GunModel* model = weapon.model.get();
    if (!point || !model) {
        platform::logf("{}: no gun model or gun point for weapon \"{}\" (class {})", owner.path(),
                       weapon.resourcePath(), int(weapon.weaponClass));
        return nullptr;
    }
    platform::Transform& at = point->transform();
    // The gun becomes a sibling of the point, not its child, so the point's local scale has to be
    // copied separately.
    GunModel& gun = world.instantiate(*model, at.position(), at.rotation(), at.parent());
    gun.transform().setLocalScale(at.localScale());
    held = &gun;
    return &gun;
}

void FireBullets(GunModel& gun, const Weapon& weapon, std::string_view layerName) {
    Bullet* bullet = weapon.bulletTemplate.get();
    // Without a bullet template the muzzle flash is skipped too.
    if (!bullet) return;
    platform::World& world = gun.world();
    // Damage is not shared out: at 55 damage, three shoot points send three bullets of 55 each.
    // Empty points are skipped.
    for (const auto& pointRef : gun.shootPoints) {
        const platform::GameObject* point = pointRef.get();
        if (!point) continue;
        Bullet& shot =
            world.instantiate(*bullet, point->transform().position(), platform::quatIdentity());
        shot.Init(point->transform().forward(), weapon.damage, std::string(layerName));
    }
    gun.PlayMuzzleFlash();
}

}  // namespace Vantorel
