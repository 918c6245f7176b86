#pragma once
// One weapon or health pack as the designer describes it: its gun model and bullet, the backpack
// item that carries its name, its class and its numbers. Player shooting, enemies and the weapon
// bar all read the same asset.
#include "game/weapons/WeaponClass.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Ref.h"

namespace Vantorel {

class Bullet;
class GunModel;
class InventoryItemSO;

class Weapon final : public platform::DataAsset {
  public:
    PLATFORM_TYPE()

    platform::Ref<GunModel> model;
    platform::Ref<Bullet> bulletTemplate;
    InventoryItemSO* inventoryItemSO = nullptr;
    WeaponClass weaponClass = WeaponClass::Pistol;
    int damage = 55;
    int magazineSize = 10;
    float reloadTime = 2;
    float fireInterval = 1;
    float range = 10;
    bool isHealth = false;
    bool isSmallHealth = false;
    int healthValue = 40;

    void loaded() override;
};

}  // namespace Vantorel
