#pragma once
// The weapon bar: a horizontally scrolling strip with one button per weapon and health pack in
// the backpack. It makes a button when an item enters the backpack (equipping new weapons at
// once), routes taps (equip, or heal), removes buttons when items leave or run dry, picks the
// next weapon when the equipped one goes, re-equips the last used weapon at level start, and
// asks for the default items when no weapon is left.
#include "game/inventory/InventoryRecords.h"
#include "game/weaponbar/WeaponButtonMap.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace Vantorel {

class PlayerShooting;
class Weapon;
class WeaponButton;

class GunSelector final : public platform::Component {
  public:
    PLATFORM_TYPE()

    inline static const char* LAST_EQUIPPED_WEAPON = "LastEquippedWeapon";

    platform::Ref<platform::ui::ScrollView> scrollRect;
    WeaponButtonMap weaponButtons;

    // Null when the id already has a button ("Button Already available") or no weapon is given.
    WeaponButton* SpawnSingleWeaponButton(Weapon* weapon, AmmoAndId ammoAndId, bool canSetPrefs);
    // After 0.1 s: the stored last weapon when the bar has it, else the first weapon.
    void FirstTimeEquipWeapon();
    // The button with that id, else the first button; null only on an empty bar.
    WeaponButton* GetCurrentButton(int buttonID) const;
    void OnPressButton(WeaponButton& weaponButton, Weapon* weapon);
    void EquipNextAvailableWeapon();
    void RemoveButtonWithId(int uniqueId, bool isFromEvent, bool equipNextWeapon, bool fromDelete);
    int GetWeaponsCount() const;
    void GiveDefaultPistol();
    void SnapTo(platform::ui::RectTransform* target);
    // At the end of a level: the buttons stay in view but take no more presses.
    void DisableAllButtons();
    void CheckIfNoWeapon();
    // Ammunition merged into the backpack item `uniqueId`: its button reloads from the new total.
    void SetButtonAmmo(int uniqueId, int ammo);
    // Starts the smooth scroll that brings `item` to the middle of the bar.
    void FocusOn(platform::ui::RectTransform& item);

  private:
    platform::Routine FirstTimeEquipRoutine();
    // Equips the first weapon button that is not reloading and passes `accept`; false when none.
    template <class Accept>
    bool equipFirstAvailable(Accept accept, bool logWalk);
    void equip(WeaponButton& button, Weapon* weapon, bool setPrefs);
    void heal(WeaponButton& button, const Weapon& pack);
    static Weapon* weaponNamed(const std::string& name);

    platform::Ref<WeaponButton> _weaponButtonTemplate;
    platform::Ref<platform::GameObject> _content;
};

}  // namespace Vantorel
