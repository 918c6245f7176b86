#pragma once
// A killed enemy's loot crate: it pops out of the enemy, jumps to a free drop point, rolls its
// contents at once and offers them while the player stands on it. Opened, it fills the chest;
// at the next closing of the inventory it goes with an effect.
#include "game/inventory/InventoryRecords.h"
#include "platform/core/Component.h"

namespace platform {
class BoxCollider;
class Rigidbody;
}  // namespace platform

namespace Vantorel {

class LootDrop final : public platform::Component {
  public:
    PLATFORM_TYPE()

    ListAddInventoryItem chestItems;
    bool isUsed = false;

    void Init(platform::Vec3 endPosition, float yPos);
    void SetLootItems();
    void OnClickOpenCrateButton();
    void Instance_OnClosedInventory();

    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

  private:
    void appear();
    void jumpTo(platform::Vec3 landing);

    platform::Ref<platform::GameObject> _model;
    platform::Ref<platform::GameObject> _destroyEffect;
    platform::Ref<platform::BoxCollider> _boxCollider;
    platform::Ref<platform::Rigidbody> _rigidBody;
};

}  // namespace Vantorel
