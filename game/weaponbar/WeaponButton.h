#pragma once
// One button of the weapon bar, standing for one backpack item: a weapon with its ammunition
// split into the loaded magazine and the reserve, or a health pack. It shows the class's icon,
// the ammunition, an overlay with a fill and a timer while a reload or a heal runs, and the
// equipped or unequipped look. After every change the remaining total is written back onto the
// backpack item, so the saved backpack always holds the current ammunition.
#include <functional>
#include <vector>

#include "game/weapons/GunSlot.h"
#include "game/weapons/WeaponData.h"
#include "platform/core/Component.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Vantorel {

class PlayerShooting;

class WeaponButton final : public platform::Component {
  public:
    PLATFORM_TYPE()

    // The magazine and the reserve that a total of bullets loads into.
    struct AmmoSplit {
        int magazine = 0;
        int reserve = 0;
    };
    static AmmoSplit Split(int totalBullet, int magazineSize);

    platform::Ref<platform::ui::Button> button;
    int uniqueId = -1;
    int itemCount = 1;
    bool isUsed = false;
    bool IsReloading = false;
    bool IsHealing = false;
    platform::Ref<platform::GameObject> weaponIconModel;
    WeaponData weaponData;
    bool isEmpty = false;

    void awake() override;
    void onDestroy() override;

    void SetButton(const WeaponData& data);
    void WeaponUsed(bool value);
    bool ReloadRoutine(std::function<void()> callback);
    bool HealRoutine(float timeToHeal, std::function<void()> callback);
    void SetAmmo();
    void SetAmmo(int newTotalBullet);
    void DecreaseBulletCount();
    void SetAmmoText(int value);
    void IncreaseMultiplier();
    void SetItemCountText(int count);
    bool HealthPackUsed();
    void OnPressAnimation();
    // A tap the bar does not act on (a health pack at full health, a disabled bar): the button
    // shakes. It turns only, so a press pulse already running goes on.
    void OnRefusedAnimation();

    platform::ui::RectTransform* buttonRect() const { return _buttonRect.get(); }
    int currentBulletCount() const { return _currentBulletCount; }
    // Magazine plus reserve: what the backpack item holds.
    int remainingBullets() const { return _currentBulletCount + weaponData.totalBullet; }

  private:
    void loadMagazine(int totalBullet);
    void storeAmmo() const;
    void removeSelf() const;
    // The overlay of a reload or a heal; `done` runs when the fill completes.
    platform::tween::Tween runOverlay(float duration, std::function<void()> done);
    void endOverlay();
    void pulseBadge();
    void stopTweens();
    static PlayerShooting* playerShooting();
    static void setPlayerReloading(bool value);

    platform::Ref<platform::ui::RectTransform> _buttonRect;
    platform::Ref<platform::GameObject> _reloadPanel;
    platform::Ref<platform::ui::Image> _reloadProgress;
    std::vector<GunSlot> _weaponIconPositions;
    platform::Ref<platform::ui::Text> _reloadText;
    platform::Ref<platform::ui::Text> _itemCountText;
    platform::Ref<platform::ui::Text> _ammoText;
    platform::Ref<platform::GameObject> _enabledImages;
    platform::Ref<platform::GameObject> _disabledImages;
    platform::Ref<platform::render::ParticleSystem> _ammoAddedEffect;
    int _currentBulletCount = 0;
    platform::tween::Tween _tempTween1, _tempTween2;
    platform::tween::Tween _refusal;
};

}  // namespace Vantorel
