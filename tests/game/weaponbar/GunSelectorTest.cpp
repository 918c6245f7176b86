#include <cmath>
#include <string>

#include "game/enemies/EnemyController.h"
#include "game/flow/TextToast.h"
#include "game/weaponbar/ScrollViewFocusFunctions.h"
#include "platform/physics/SphereCollider.h"
#include "tests/game/weaponbar/WeaponBarFixture.h"

using namespace Vantorel;

namespace {

struct FirstEquipCase {
    const char* stored;  // null: no stored setting
    const char* equipped;
};

class FirstEquipTest : public WeaponBarTest,
                       public ::testing::WithParamInterface<FirstEquipCase> {};

}  // namespace

TEST_P(FirstEquipTest, TakesTheStoredWeaponOrElseTheFirst) {
    const FirstEquipCase& c = GetParam();
    if (c.stored) store.setString(GunSelector::LAST_EQUIPPED_WEAPON, c.stored);
    build();
    // Loaded items leave the stored weapon alone; each weapon is put in the hand as it comes.
    addItem("Pistol", 20, false);
    addItem("SmallHealth", 1, false);
    addItem("Shotgun", 12, false);
    bar->FirstTimeEquipWeapon();
    advance(0.06f);
    EXPECT_EQ(shooting->currentWeaponButton->weaponData.nameString, "Shotgun");
    EXPECT_EQ(store.has(GunSelector::LAST_EQUIPPED_WEAPON), c.stored != nullptr);
    advance(0.06f);
    EXPECT_EQ(shooting->currentWeaponButton->weaponData.nameString, c.equipped);
    EXPECT_EQ(store.getString(GunSelector::LAST_EQUIPPED_WEAPON), c.equipped);
}

INSTANTIATE_TEST_SUITE_P(
    StoredWeapon, FirstEquipTest,
    ::testing::Values(FirstEquipCase{nullptr, "Pistol"}, FirstEquipCase{"Shotgun", "Shotgun"},
                      // Not in the bar: the first weapon, rather than a hand no button counts for.
                      FirstEquipCase{"Rifle", "Pistol"}));

TEST_F(WeaponBarTest, AnEmptyWeaponGivesWayToTheFirstIdleOneAndTheLastToTheDefaultItems) {
    build();
    WeaponButton* rifle = addItem("Rifle", 60);
    WeaponButton* pistol = addItem("Pistol", 13);
    WeaponButton* shotgun = addItem("Shotgun", 3);
    rifle->DecreaseBulletCount();  // not equipped: spending still counts
    for (int i = 0; i < 29; ++i) rifle->DecreaseBulletCount();
    ASSERT_TRUE(rifle->IsReloading);
    for (int i = 0; i < 3; ++i) shotgun->DecreaseBulletCount();
    EXPECT_EQ(shooting->currentWeaponButton.get(), pistol) << "the reloading rifle is skipped";
    advance(rifle->weaponData.reloadTime + 0.1f);

    // The pistol goes into the bin while the rifle is the only other weapon.
    bar->RemoveButtonWithId(pistol->uniqueId, false, true, true);
    EXPECT_EQ(shooting->currentWeaponButton.get(), rifle);
    world.step(1, kFrame);

    // The last weapon runs dry: the default items come at once and their pistol is held.
    platform::LogCapture log;
    ASSERT_EQ(rifle->remainingBullets(), 30);
    for (int i = 0; i < 30; ++i) rifle->DecreaseBulletCount();
    ASSERT_TRUE(log.contains("Bullet Empty"));
    advance(0.2f);
    ASSERT_EQ(bar->weaponButtons.size(), 1u);
    WeaponButton* given = bar->weaponButtons.inOrder().front();
    EXPECT_EQ(given->weaponData.nameString, "Pistol");
    EXPECT_EQ(storedAmmo(*given), 20);
    EXPECT_EQ(shooting->currentWeaponButton.get(), given);
    EXPECT_TRUE(given->isUsed);
}

// An item taken out of the backpack may come back; the bar waits for the inventory to close.
TEST_F(WeaponBarTest, ClosingTheInventoryWithOnlyHealthPacksGivesTheDefaultItems) {
    build();
    WeaponButton* shotgun = addItem("Shotgun", 12);
    addItem("SmallHealth", 1);
    backpack->RemoveItemUsingId(shotgun->uniqueId);
    advance(0.2f);
    ASSERT_EQ(bar->weaponButtons.size(), 1u);
    EXPECT_EQ(bar->GetWeaponsCount(), 0);
    bar->CheckIfNoWeapon();
    advance(0.2f);
    ASSERT_EQ(bar->GetWeaponsCount(), 1);
    EXPECT_EQ(shooting->currentWeaponButton->weaponData.nameString, "Pistol");
}

TEST_F(WeaponBarTest, HealthPacksOnlyHealBelowFullHealthAndOnce) {
    struct Case {
        int damage;
        const char* pack;
        int healthAfter;  // -1: refused, "Health Is Full"
    };
    const Case cases[] = {{0, "SmallHealth", -1}, {50, "SmallHealth", 75}, {10, "BigHealth", 100}};
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        health->SetHealth(100, 0);
        health->TakeDamage(c.damage);
        WeaponButton* pistol = addItem("Pistol", 12);
        WeaponButton* pack = addItem(c.pack, 1);
        const int id = pack->uniqueId;
        ASSERT_EQ(shooting->currentWeaponButton.get(), pistol) << "a pack is not equipped";
        const size_t toasts = world.findObjectsOfType<TextToast>().size();
        pack->button->press();
        if (c.healthAfter < 0) {
            EXPECT_EQ(world.findObjectsOfType<TextToast>().size(), toasts + 1);
            EXPECT_FALSE(pack->IsHealing);
            EXPECT_NE(bar->weaponButtons.find(id), nullptr) << "the pack stays";
            continue;
        }
        EXPECT_TRUE(pack->IsHealing);
        EXPECT_TRUE(shooting->IsReloading) << "no fire while healing";
        pack->button->press();  // a second tap while healing changes nothing
        advance(weapons->GetWeaponSoFromName(c.pack)->reloadTime - 0.1f);
        EXPECT_EQ(health->currentHealth(), 100 - c.damage);
        advance(0.2f);
        EXPECT_EQ(health->currentHealth(), c.healthAfter);
        EXPECT_FALSE(shooting->IsReloading);
        EXPECT_EQ(bar->weaponButtons.find(id), nullptr);
        EXPECT_EQ(backpack->placedObjectsAndIds.count(id), 0u);
        EXPECT_EQ(shooting->currentWeaponButton.get(), pistol);
    }
}

namespace {
float tilt(const WeaponButton& button) {
    return std::abs(std::remainder(button.transform().localEulerAngles().z, 360.0f));
}
}  // namespace

// A tap the bar will not act on shakes its button; one it acts on does not. A shake ends
// upright, also when a pulse of the next tap cuts it short.
TEST_F(WeaponBarTest, RefusedTapsShakeTheButtonAndEndUpright) {
    enum class Tap { Once, Twice, OnDisabledBar };
    struct Case {
        const char* item;
        int damage;
        Tap tap;
        bool refused;
    };
    const Case cases[] = {
        {"Shotgun", 0, Tap::Once, false},
        {"SmallHealth", 30, Tap::Once, false},
        {"SmallHealth", 0, Tap::Once, true},       // "Health Is Full"
        {"SmallHealth", 30, Tap::Twice, true},     // the pack already heals
        {"Shotgun", 0, Tap::OnDisabledBar, true},  // the level has ended
        {"SmallHealth", 30, Tap::OnDisabledBar, true},
    };
    build();
    addItem("Pistol", 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " tap " + std::to_string(int(c.tap)));
        health->SetHealth(100, 0);
        health->TakeDamage(c.damage);
        WeaponButton* button = addItem(c.item, 6);
        advance(0.4f);  // the pop-in is over
        if (c.tap == Tap::OnDisabledBar) bar->DisableAllButtons();
        button->button->press();
        if (c.tap == Tap::Twice) {
            advance(0.2f);
            ASSERT_TRUE(button->IsHealing);
            button->button->press();
        }
        advance(0.06f);
        EXPECT_EQ(tilt(*button) > 1, c.refused) << tilt(*button);
        if (c.tap == Tap::OnDisabledBar) {  // the next tap's pulse cuts the shake short
            button->button->setInteractable(true);
            button->button->press();
            EXPECT_NEAR(tilt(*button), 0, 1e-3f);
        }
        advance(0.2f);
        EXPECT_NEAR(tilt(*button), 0, 1e-3f);
        bar->RemoveButtonWithId(button->uniqueId, false, false, false);
        for (WeaponButton* b : bar->weaponButtons.inOrder()) b->button->setInteractable(true);
        advance(0.1f);
    }
}

TEST_F(WeaponBarTest, TheBarCentresAPointOfItsContentWhereItCanScroll) {
    constexpr float kKept = -1;  // the axis keeps the position the scroll view has
    struct Case {
        platform::Vec2 content, scale;
        bool horizontal, vertical;
        platform::Vec2 point, expected;
    };
    // Viewport 600 x 200.
    const Case cases[] = {
        {{1000, 200}, {1, 1}, true, false, {500, 100}, {0.5f, kKept}},
        {{1000, 200}, {1, 1}, true, false, {100, 100}, {0, kKept}},  // clamped at the ends
        {{1000, 200}, {1, 1}, true, false, {950, 100}, {1, kKept}},
        {{500, 200}, {1, 1}, true, false, {400, 100}, {kKept, kKept}},  // fits: nothing to scroll
        {{500, 200}, {2, 1}, true, false, {250, 100}, {0.5f, kKept}},   // scaled up, it scrolls
        {{1000, 400}, {1, 1}, true, true, {500, 200}, {0.5f, 0.5f}},
        {{1000, 400}, {1, 1}, false, true, {700, 100}, {kKept, 0}},  // x does not scroll
    };
    build();
    platform::ui::ScrollView& scroll = *bar->scrollRect;
    platform::ui::RectTransform& content = *scroll.content();
    content.setAnchorMin({0, 0});
    content.setAnchorMax({0, 0});
    content.setPivot({0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.content.x << " x" << c.scale.x << " at " << c.point.x);
        scroll.setAxes(true, true);
        content.setSizeDelta(c.content);
        content.transform().setLocalScale({c.scale.x, c.scale.y, 1});
        scroll.setNormalizedPosition({0.25f, 0.75f});
        scroll.setAxes(c.horizontal, c.vertical);
        const platform::Vec2 before = scroll.normalizedPosition();
        const platform::Vec2 result =
            ScrollViewFocusFunctions::CalculateFocusedScrollPosition(scroll, c.point);
        EXPECT_NEAR(result.x, c.expected.x == kKept ? before.x : c.expected.x, 1e-4f);
        EXPECT_NEAR(result.y, c.expected.y == kKept ? before.y : c.expected.y, 1e-4f);
    }
}

// Equipping scrolls the bar to the button over half a second of real time, easing out.
TEST_F(WeaponBarTest, EquippingScrollsTheBarToTheButton) {
    build();
    std::vector<WeaponButton*> buttons;
    for (const char* name : {"Pistol", "Shotgun", "Rifle", "Shuriken", "FlameThrower", "Pistol"})
        buttons.push_back(addItem(name, 10));
    platform::ui::ScrollView& scroll = *bar->scrollRect;
    platform::ui::RectTransform& content = *scroll.content();
    content.setAnchorMin({0, 0});
    content.setAnchorMax({0, 1});
    content.setPivot({0, 0.5f});
    content.setSizeDelta({1300, 0});
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* rect = buttons[i]->buttonRect();
        rect->setAnchorMin({0, 0.5f});
        rect->setAnchorMax({0, 0.5f});
        rect->setAnchoredPosition({100 + 220 * float(i), 0});
    }
    world.step(1, kFrame);
    scroll.setNormalizedPosition({0, 0});
    buttons[0]->button->press();
    world.step(1, kFrame);
    buttons[4]->button->press();  // its centre at 980: (980 - 300) / 700
    const float target = (980.0f - 300.0f) / 700.0f;
    advance(0.24f);
    const float mid = scroll.normalizedPosition().x;
    EXPECT_GT(mid, target * 0.6f) << "eases out: most of the way by the middle";
    EXPECT_LT(mid, target);
    advance(0.3f);
    EXPECT_NEAR(scroll.normalizedPosition().x, target, 1e-3f);
}

// An enemy in the flame burns at once, wears a fire effect and costs one charge; leaving the flame
// switches it off without putting the enemy out, and a target out of range switches it off too.
TEST_F(WeaponBarTest, TheFlameSetsEnemiesInItAlightAndGoesOffWhenTheyLeave) {
    build();
    auto& enemyRoot = world.createObject("Enemy");
    enemyRoot.setActive(false);
    auto& enemy = enemyRoot.addComponent<EnemyController>();
    read(enemy, {{"_maxHealth", 100}});
    readPending();
    auto& hitBox = world.createObject("HitBox", &enemyRoot.transform());
    hitBox.setTag("Enemy");
    hitBox.setLayer(platform::Layers::nameToLayer("Enemy"));
    hitBox.transform().setLocalPosition({0, 1, 0});
    auto& collider = hitBox.addComponent<platform::SphereCollider>();
    collider.setRadius(0.5f);
    collider.setIsTrigger(true);
    enemyRoot.transform().setPosition({0, 0, 3});
    enemyRoot.setActive(true);

    WeaponButton* flameButton = addItem("FlameThrower", 6);
    ASSERT_EQ(shooting->currentWeapon()->weaponClass, WeaponClass::FlameThrower);
    platform::GameObject& fire = flame->transform().find("Fire")->gameObject();
    play(0.3f);  // the search finds the enemy; the frame step switches the flame on
    ASSERT_TRUE(shooting->isTargetingEnemy());
    EXPECT_TRUE(fire.activeSelf());
    EXPECT_TRUE(enemy.isBurning());
    EXPECT_LT(enemy.currentHealth(), 100);
    EXPECT_EQ(storedAmmo(*flameButton), 5) << "one charge per enemy set alight";
    EXPECT_EQ(enemyRoot.transform().find("OnFire")->gameObject().activeSelf(), true);

    enemyRoot.transform().setPosition({0, 0, -3});  // behind the player: out of the flame
    play(2 * kFrame);
    EXPECT_TRUE(enemy.isBurning()) << "the fire burns on";
    EXPECT_EQ(storedAmmo(*flameButton), 5);

    enemyRoot.transform().setPosition({0, 0, 9});  // beyond the range of 5
    play(0.1f);
    EXPECT_FALSE(shooting->isTargetingEnemy());
    EXPECT_FALSE(fire.activeSelf());
}

// At the end of a level the bar stays on screen but takes no more taps.
TEST_F(WeaponBarTest, DisabledButtonsStayVisibleAndIgnoreTaps) {
    build();
    WeaponButton* pistol = addItem("Pistol", 12);
    WeaponButton* shotgun = addItem("Shotgun", 6);
    pistol->button->press();
    bar->DisableAllButtons();
    shotgun->button->press();
    EXPECT_EQ(shooting->currentWeaponButton.get(), pistol);
    for (WeaponButton* button : {pistol, shotgun}) {
        EXPECT_TRUE(button->gameObject().activeInHierarchy());
        EXPECT_FALSE(button->button->isInteractable());
    }
}

// A weapon thrown away mid-reload never finishes its reload; the hold on fire goes with it.
TEST_F(WeaponBarTest, AWeaponThrownAwayWhileReloadingReleasesTheHoldOnFire) {
    build();
    addItem("Rifle", 40);
    WeaponButton* shotgun = addItem("Shotgun", 12);
    for (int i = 0; i < 6; ++i) shotgun->DecreaseBulletCount();
    ASSERT_TRUE(shooting->IsReloading);
    bar->RemoveButtonWithId(shotgun->uniqueId, false, true, true);
    world.step(1, kFrame);
    EXPECT_FALSE(shooting->IsReloading);
    EXPECT_EQ(shooting->currentWeaponButton->weaponData.nameString, "Rifle");
}
