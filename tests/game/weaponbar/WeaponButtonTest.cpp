#include "tests/game/weaponbar/WeaponBarFixture.h"

using namespace Vantorel;

namespace {

// The equipped button, spent one shot at a time as player shooting spends it.
void spend(WeaponButton& button, int shots) {
    for (int i = 0; i < shots; ++i) button.DecreaseBulletCount();
}

}  // namespace

// Magazine and reserve from the item's ammunition, and what emptying the magazine does: a refill
// from the reserve behind the reload overlay, or, with no reserve, the end of the weapon.
TEST_F(WeaponBarTest, MagazineAndReserveSplitAndReloadFromTheReserve) {
    struct Case {
        const char* weapon;
        int ammo;
        const char* loaded;       // text right after the pick-up
        const char* afterReload;  // text after one magazine is spent; null: the weapon is gone
    };
    const Case cases[] = {
        {"Shotgun", 15, "6/9", "6/3"},  // magazine 6
        {"Shotgun", 8, "6/2", "2/0"},   // a reserve smaller than the magazine loads whole
        {"Shotgun", 4, "4/0", nullptr},
        {"Pistol", 30, "12/18", "12/6"},  // magazine 12
    };
    build();
    addItem("Rifle", 40);  // another weapon, so an empty one has a successor
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weapon) + " " + std::to_string(c.ammo));
        platform::LogCapture log;
        WeaponButton* button = addItem(c.weapon, c.ammo);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(ammoText(*button), c.loaded);
        EXPECT_EQ(storedAmmo(*button), c.ammo);
        ASSERT_EQ(shooting->currentWeaponButton.get(), button) << "a picked-up weapon is equipped";
        const int id = button->uniqueId;
        spend(*button, button->currentBulletCount());
        if (!c.afterReload) {
            EXPECT_TRUE(log.contains("Bullet Empty"));
            EXPECT_EQ(bar->weaponButtons.find(id), nullptr);
            EXPECT_EQ(backpack->placedObjectsAndIds.count(id), 0u) << "its backpack item goes too";
            EXPECT_NE(shooting->currentWeaponButton.get(), nullptr) << "the next weapon is held";
            world.step(1, kFrame);
            continue;
        }
        EXPECT_EQ(ammoText(*button), c.afterReload) << "the refill shows while the overlay runs";
        EXPECT_EQ(storedAmmo(*button), c.ammo - button->weaponData.magazineSize);
        EXPECT_TRUE(button->IsReloading);
        EXPECT_TRUE(shooting->IsReloading) << "fire is held while reloading";
        auto* timer = button->transform().find("ReloadPanel/Timer");
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->gameObject().getComponent<platform::ui::Text>()->text(), "0.0");
        advance(button->weaponData.reloadTime + 2 * kFrame);
        EXPECT_FALSE(button->IsReloading);
        EXPECT_FALSE(shooting->IsReloading);
        EXPECT_TRUE(log.contains("Reloading Done"));
        EXPECT_EQ(timer->gameObject().getComponent<platform::ui::Text>()->text(),
                  fmt::format("{:.1f}", button->weaponData.reloadTime));
        EXPECT_FALSE(button->transform().find("ReloadPanel")->gameObject().activeSelf());
    }
}

// A merge of ammunition reloads the button from the new total and equips its weapon, whether it
// was the equipped one or not.
TEST_F(WeaponBarTest, MergedAmmunitionRefillsAndEquipsTheButton) {
    build();
    WeaponButton* pistol = addItem("Pistol", 4);
    WeaponButton* shotgun = addItem("Shotgun", 10);
    spend(*shotgun, 2);
    ASSERT_EQ(ammoText(*shotgun), "4/4");

    bar->SetButtonAmmo(pistol->uniqueId, 34);  // not equipped
    EXPECT_EQ(shooting->currentWeaponButton.get(), pistol);
    EXPECT_EQ(shooting->currentWeapon(), weapons->GetWeaponSoFromName("Pistol"));
    EXPECT_EQ(ammoText(*pistol), "12/22");
    EXPECT_EQ(storedAmmo(*pistol), 34);
    EXPECT_TRUE(pistol->isUsed);
    EXPECT_FALSE(shotgun->isUsed);

    spend(*pistol, 3);
    bar->SetButtonAmmo(pistol->uniqueId, 31 + 5);  // equipped, a partly spent magazine
    EXPECT_EQ(ammoText(*pistol), "12/24");
    EXPECT_EQ(storedAmmo(*pistol), 36);
    EXPECT_EQ(store.getString(GunSelector::LAST_EQUIPPED_WEAPON), "Pistol");
}

// The shipped template has an icon for every class, and a health pack shows its healing amount.
TEST_F(WeaponBarTest, ButtonsShowTheirClassIconAndHealthPacksTheirAmount) {
    build();
    for (Weapon* weapon : weapons->allWeapons) {
        const std::string& name = weapon->inventoryItemSO->nameString;
        SCOPED_TRACE(name);
        WeaponButton* button = addItem(name, 9);
        ASSERT_NE(button, nullptr);
        platform::GameObject* icon = button->weaponIconModel.get();
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->activeSelf());
        const platform::Transform& icons = *icon->transform().parent();
        int shown = 0;
        for (int i = 0; i < int(icons.childCount()); ++i)
            shown += icons.child(i)->gameObject().activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        if (weapon->isHealth) {
            EXPECT_EQ(ammoText(*button), fmt::format("+{}", weapon->healthValue));
        }
    }
}
