#pragma once
// What an inventory needs from the backpack's coordinator and the weapon bar: which inventory is
// the backpack, item definitions by name, the bin picture, weapon-button ammunition, drag set-up
// of a new item instance and the outline template. The coordinator (the scene's inventory
// handler) installs itself as the world's links with SetInventoryLinks; the world keeps only a
// weak reference, so an inventory never reaches a coordinator that went with its scene. Without
// one an inventory finds no items and never merges.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class PlacedObject;

namespace Vantorel {

class InventoryItemSO;
class InventorySystem;

class InventoryLinks {
  public:
    virtual ~InventoryLinks() = default;
    virtual const InventorySystem* backpack() const = 0;
    // First match in the weapon list; null when no item carries the name.
    virtual InventoryItemSO* GetIventoryItemSoFromName(const std::string& name) const = 0;
    // The bin shows closed whenever a placement is tried.
    virtual void CloseBin() = 0;
    // The weapon button of the item, when it has one, shows the new total.
    virtual void SetButtonAmmo(int uniqueId, int ammo) = 0;
    // Makes a freshly placed instance draggable out of `inventory`.
    virtual void SetupDragDrop(PlacedObject& instance, InventorySystem& inventory, int width,
                               int height) = 0;
    // The cell outline shown under a dragged item; it has a child named "Template".
    virtual const platform::GameObject* GridVisual() const = 0;
};

// `coordinator` is a component that implements InventoryLinks.
template <class T>
void SetInventoryLinks(platform::World& world, T& coordinator);
void SetInventoryLinks(platform::World& world, platform::Component* coordinator);
// The world's coordinator while it exists, else null.
InventoryLinks* FindInventoryLinks(const platform::World& world);

template <class T>
void SetInventoryLinks(platform::World& world, T& coordinator) {
    static_assert(std::is_base_of_v<platform::Component, T> && std::is_base_of_v<InventoryLinks, T>,
                  "the coordinator is a component implementing InventoryLinks");
    SetInventoryLinks(world, static_cast<platform::Component*>(&coordinator));
}

}  // namespace Vantorel
