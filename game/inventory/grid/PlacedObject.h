#pragma once
// One item instance shown in a grid: its shape, origin cell, orientation, identity and
// ammunition. Moving an item destroys its instance and creates a new one.
#include <string>
#include <vector>

#include "game/inventory/grid/PlacedObjectTypeSO.h"
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

class PlacedObject : public platform::Component {
  public:
    PLATFORM_TYPE()

    using Dir = PlacedObjectTypeSO::Dir;

    PlacedObjectTypeSO* placedObjectTypeSO = nullptr;
    platform::IVec2 origin{0, 0};
    Dir dir = Dir::Down;
    int uniqueId = 0;
    std::string nameString;

    // An instance inside an interface panel; only x and y of the position are used.
    static PlacedObject* CreateCanvas(platform::Transform& parent, platform::Vec3 anchoredPosition,
                                      platform::IVec2 origin, Dir dir,
                                      PlacedObjectTypeSO& placedObjectTypeSO);
    // An instance in the 3D world.
    static PlacedObject* Create(platform::Vec3 worldPosition, platform::IVec2 origin, Dir dir,
                                PlacedObjectTypeSO& placedObjectTypeSO);

    int AmmoCount() const { return _ammoCount; }
    // Also shows the count when the template has an ammunition text.
    void SetAmmoCount(int value);

    std::vector<platform::IVec2> GetGridPositionList() const;
    Dir GetDir() const { return dir; }
    platform::IVec2 GetGridPosition() const { return origin; }
    PlacedObjectTypeSO* GetPlacedObjectTypeSO() const { return placedObjectTypeSO; }

    // Takes effect at the end of the frame, so fields and cells stay readable until then.
    void DestroySelf();
    virtual void GridSetupDone() {}

  protected:
    virtual void Setup() {}

  private:
    // The template's copy, with the shape's fields set; null when the template has no PlacedObject.
    static PlacedObject* configure(platform::GameObject& copy, platform::IVec2 origin, Dir dir,
                                   PlacedObjectTypeSO& placedObjectTypeSO);

    platform::Ref<platform::ui::Text> _ammoText;
    int _ammoCount = 0;
};
