/*
 * Checks weapon data from its parts up to the shipped assets: field defaults, the numbers derived
 * from a weapon class, lookup by name in AllWeaponList, and the messages logged for bad entries.
 * The lookup tests build small lists in memory, while the later ones load lists through the
 * fixture's resources. Log captures are created before the loads they watch, since the messages
 * appear during loading. The last test follows every item file to its weapon and on into
 * WeaponData.
 */
#include <filesystem>
#include <memory>
#include <string>

#include "WeaponsFixture.h"
#include "game/inventory/InventoryItemSO.h"
#include "game/weapons/AllWeaponList.h"
#include "game/weapons/GunModel.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponData.h"
#include "platform/core/Log.h"

using namespace Vantorel;
using namespace weapons_test;

namespace {

class WeaponDefinitionTest : public WeaponsFixture {
  protected:
    // A weapon whose item carries `name`, owned by the test.
    Weapon* weaponNamed(const std::string& name) {
        // Each item and weapon has its own allocation, so the pointers handed out stay valid when
        // the vectors grow.
        auto& item = *items.emplace_back(std::make_unique<InventoryItemSO>());
        item.nameString = name;
        auto& weapon = *weapons.emplace_back(std::make_unique<Weapon>());
        weapon.inventoryItemSO = &item;
        return &weapon;
    }

    // Declared before the weapons and so destroyed after them, which keeps each weapon's
    // inventoryItemSO valid for the weapon's whole life.
    std::vector<std::unique_ptr<InventoryItemSO>> items;
    std::vector<std::unique_ptr<Weapon>> weapons;
};

}  // namespace

// Only the class is authored; everything else keeps the defaults of a new asset.
TEST_F(WeaponDefinitionTest, UnauthoredFieldsKeepTheDefaultsOfANewWeapon) {
    Weapon weapon;
    platform::LoadContext ctx("test");
    platform::readFields(Weapon::type(), &weapon, Json{{"weaponClass", "Rifle"}}, ctx);
    EXPECT_FALSE(ctx.hadProblems());
    EXPECT_EQ(weapon.weaponClass, WeaponClass::Rifle);
    EXPECT_EQ(weapon.damage, 55);
    EXPECT_EQ(weapon.magazineSize, 10);
    EXPECT_FLOAT_EQ(weapon.reloadTime, 2);
    EXPECT_FLOAT_EQ(weapon.fireInterval, 1);
    EXPECT_FLOAT_EQ(weapon.range, 10);
    EXPECT_EQ(weapon.healthValue, 40);
    EXPECT_FALSE(weapon.isHealth);
}

TEST_F(WeaponDefinitionTest, ClassGivesAnimationLayerAndArraySlot) {
    EXPECT_EQ(AnimationLayerOf(WeaponClass::Rifle), 3);
    // The array slot is one less than the animation layer: Rifle is layer 3 and slot 2, so an
    // array needs at least three entries to hold it.
    EXPECT_EQ(ClassIndexOf(WeaponClass::Rifle, 6), 2);
    EXPECT_EQ(ClassIndexOf(WeaponClass::Rifle, 3), 2) << "just long enough";
    EXPECT_EQ(ClassIndexOf(WeaponClass::Rifle, 2), -1) << "an array too short for the class";
    EXPECT_EQ(ClassIndexOf(WeaponClass(0), 6), -1) << "0 is no class";
    // The array has room for slot 6, so it is the class value that is refused here, not the
    // length.
    EXPECT_EQ(ClassIndexOf(WeaponClass(7), 8), -1);
}

TEST_F(WeaponDefinitionTest, LookupIsExactAndTheEarlierOfTwoNamesakesWins) {
    AllWeaponList list;
    Weapon* wrongCase = weaponNamed("rifle");
    Weapon* rifle = weaponNamed("Rifle");
    Weapon* laterRifle = weaponNamed("Rifle");
    // The null entry comes first, so every lookup below has to get past it.
    list.allWeapons = {nullptr, wrongCase, rifle, laterRifle};
    EXPECT_EQ(list.GetWeaponSoFromName("Rifle"), rifle);
    EXPECT_EQ(list.GetIventoryItemSoFromName("Rifle"), rifle->inventoryItemSO);
    EXPECT_EQ(list.GetWeaponSoFromName("Rifle "), nullptr);
    EXPECT_EQ(list.GetWeaponSoFromName("Bazooka"), nullptr);
    EXPECT_EQ(list.GetIventoryItemSoFromName("Bazooka"), nullptr);
    EXPECT_EQ(list.GetWeaponSoFromName(""), nullptr);
}

TEST_F(WeaponDefinitionTest, ListNamesEntriesThatCanNeverBeFound) {
    platform::LogCapture log;
    auto* list = res.load<AllWeaponList>("Weapons/BrokenList");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(log.contains("Weapons/BrokenList: allWeapons[1] is no weapon"));
    EXPECT_TRUE(log.contains("allWeapons[2] (Weapons/EnemyPistol) has no inventoryItemSO"));
    EXPECT_TRUE(log.contains("allWeapons[3] (Weapons/PistolTwin) repeats the name \"Pistol\""));
    // Compares pointers: the list must refer to the very object that loading the path gives, not
    // to an equal copy.
    EXPECT_EQ(list->GetWeaponSoFromName("Pistol"), res.load<Weapon>("Weapons/Pistol"))
        << "the rest still works";

    res.load<Weapon>("Weapons/NoClass");
    EXPECT_TRUE(log.contains("Weapons/NoClass: weaponClass 0 is not a weapon class"));
}

// Every item the backpack can hold must find its weapon, and each weapon must be usable by all
// three of its users.
TEST_F(WeaponDefinitionTest, ShippedWeaponsAreCompleteAndEveryItemFindsItsWeapon) {
    platform::LogCapture log;
    auto* list = res.load<AllWeaponList>("Weapons/AllWeaponList");
    ASSERT_NE(list, nullptr);
    for (const auto& entry :
         std::filesystem::directory_iterator(VANTOREL_SOURCE_DIR "/resources/Items")) {
        if (!entry.is_regular_file()) continue;
        // The file stem only locates the item. The weapon is looked up by the item's nameString,
        // which is the key the list matches.
        const std::string name = entry.path().stem().string();
        auto* item = res.load<InventoryItemSO>("Items/" + name);
        ASSERT_NE(item, nullptr) << name;
        Weapon* weapon = list->GetWeaponSoFromName(item->nameString);
        ASSERT_NE(weapon, nullptr) << item->nameString;
        // Going from name to weapon to item must end at the same object, so a weapon that points
        // to another item of the same name fails.
        EXPECT_EQ(list->GetIventoryItemSoFromName(item->nameString), item);
        EXPECT_TRUE(IsWeaponClass(weapon->weaponClass)) << name;
        // The flag and the class both say that a weapon heals, and they must agree in both
        // directions.
        EXPECT_EQ(weapon->isHealth, weapon->weaponClass == WeaponClass::Health) << name;
        ASSERT_TRUE(weapon->model) << name;
        // The flame does a flamethrower's work; every other weapon fires bullets.
        if (!weapon->isHealth) {
            EXPECT_FALSE(weapon->model->shootPoints.empty()) << name;
        }
        if (!weapon->isHealth && weapon->weaponClass != WeaponClass::FlameThrower) {
            EXPECT_TRUE(weapon->bulletTemplate) << name;
        }
        const WeaponData data = WeaponData::FromWeapon(*weapon, 17, item->nameString);
        EXPECT_EQ(data.model, weapon->model);
        EXPECT_EQ(data.totalBullet, 17);
        EXPECT_EQ(data.nameString, item->nameString);
    }
    // The capture spans every load above, so one message from any of them fails the test. The text
    // after << is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}
