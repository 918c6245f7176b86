/*
 * Builds a small game world by hand for each test: the constructor loads the settings and the
 * weapon list, build() makes the object tree, and addItem() then drives it. An item placed in the
 * backpack raises OnItemAdded, whose subscriber spawns a button on the bar; OnItemRemoved takes
 * the button away, and the item's uniqueId ties the two together. Field values are queued by
 * read() and resolved together in readPending(), before the roots are activated. A test has to
 * call build() before addItem() or play(), since the component pointers are null until then.
 */
#pragma once
// A player (shooting, health, a flamethrower), the weapon bar made from the shipped button
// template, and a backpack whose added items become buttons, as the inventory handler has it.
#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/inventory/InventoryHandler.h"
#include "game/inventory/InventoryItemSO.h"
#include "game/inventory/InventorySystem.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerShooting.h"
#include "game/weaponbar/GunSelector.h"
#include "game/weaponbar/WeaponButton.h"
#include "game/weapons/AllWeaponList.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/FlameThrowerRadius.h"
#include "game/weapons/Weapon.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/Canvas.h"

namespace Vantorel {

// What the inventory handler gives an inventory: the weapon list's items by name, and merges
// reaching the weapon bar.
class BarLinks final : public platform::Component, public InventoryLinks {
  public:
    PLATFORM_TYPE()
    AllWeaponList* weapons = nullptr;
    // Set by build(), like the other two pointers, and not owned. The lookups and SetButtonAmmo
    // dereference weapons and bar without a test, so build() must run before anything reaches
    // them.
    InventorySystem* pack = nullptr;
    GunSelector* bar = nullptr;
    const InventorySystem* backpack() const override { return pack; }
    InventoryItemSO* GetIventoryItemSoFromName(const std::string& name) const override {
        return weapons->GetIventoryItemSoFromName(name);
    }
    // Neither a bin nor drag and drop is built in this fixture, so these calls have nothing to act
    // on and do nothing.
    void CloseBin() override {}
    void SetButtonAmmo(int uniqueId, int ammo) override { bar->SetButtonAmmo(uniqueId, ammo); }
    void SetupDragDrop(PlacedObject&, InventorySystem&, int, int) override {}
    const platform::GameObject* GridVisual() const override { return nullptr; }
};

// Defined outside the class but in a header, so it needs inline: without it, two test files
// including the fixture would define it twice at link time. The static is built on the first call
// and shared afterwards.
inline const platform::TypeInfo& BarLinks::type() {
    static const platform::TypeInfo info =
        platform::makeType<BarLinks, platform::Component>("WeaponBarTestLinks");
    return info;
}

class WeaponBarTest : public ::testing::Test {
  protected:
    using Json = platform::Json;

    WeaponBarTest() {
        // The order counts. Types are registered before any asset is loaded, and the resource root
        // is added before the readJson and load calls that look below it.
        platform::registerEngineTypes();
        registerGameTypes();
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
        world.addSubsystem(std::make_unique<platform::tween::TweenSubsystem>());
        auto& physics = world.addSubsystem(std::make_unique<platform::PhysicsWorld>());
        platform::LoadContext ctx("test settings");
        // The layer table is static, not part of the world. It has to be loaded before
        // makeRadius() and the tests look up layers by name.
        platform::Layers::load(*res.readJson("Settings/Layers"), ctx);
        physics.applySettings(*res.readJson("Settings/Physics"), ctx);
        weapons = res.load<AllWeaponList>("Weapons/AllWeaponList");
    }

    // This body runs before the members are destroyed. It clears the static layer table so that
    // one test's layers don't carry over into the next.
    ~WeaponBarTest() override { platform::Layers::reset(); }

    // Fields are read once every object exists, so references by path find them.
    void read(platform::Component& c, const Json& values) { pending.emplace_back(&c, values); }
    void readPending() {
        // Each component gets its own LoadContext, so a failed read is reported under the name of
        // the component that caused it.
        for (auto& [component, values] : pending) {
            platform::LoadContext ctx("test");
            platform::readFields(component->typeInfo(), component, values, ctx);
            EXPECT_FALSE(ctx.hadProblems()) << component->typeInfo().name();
        }
        // Emptied so that a later call reads just what was queued since, and doesn't overwrite
        // values a test has changed in the meantime.
        pending.clear();
    }

    // Everything made inactive first, so that references are set before any creation callback.
    void build(const Json& flameValues = Json::object()) {
        auto& gmObject = world.createObject("GameManager");
        gmObject.setActive(false);
        auto& gm = gmObject.addComponent<GameManager>();
        read(gm, {{"_testLevel", -99},
                  {"playerController", "/Player"},
                  {"canWeaponBulletsMerge", true},
                  {"_messageTextPosition", "/Canvas"},
                  {"_toastTemplate", {{"asset", "Prefabs/UI/Toast"}}}});

        auto& player = world.createObject("Player");
        player.setActive(false);
        world.createObject("Eye", &player.transform()).transform().setLocalPosition({0, 1, 0});
        world.createObject("Hand", &player.transform())
            .transform()
            .setLocalPosition({0.2f, 1, 0.3f});
        // Fire and Radius are switched off on their own account, not just through the inactive
        // player. Activating the player at the end of build() therefore leaves both off until
        // something turns them on.
        auto& flameObject = world.createObject("Flame", &player.transform());
        auto& fire = world.createObject("Fire", &flameObject.transform());
        fire.addComponent<platform::render::ParticleSystem>();
        fire.setActive(false);
        auto& radius = world.createObject("Radius", &flameObject.transform());
        radius.setActive(false);
        controller = &player.addComponent<PlayerController>();
        health = &player.addComponent<PlayerHealth>();
        shooting = &player.addComponent<PlayerShooting>();
        flame = &flameObject.addComponent<FlameThrower>();
        read(*controller, {{"playerShooting", "/Player"}, {"playerHealth", "/Player"}});
        Json slots = Json::array();
        // One slot for each listed weapon class, all sharing the Hand as their point, so where a
        // shot starts doesn't depend on the class held.
        for (const char* cls : {"Pistol", "Shotgun", "Rifle", "FlameThrower", "Shuriken", "Health"})
            slots.push_back({{"weaponClass", cls}, {"point", "/Player/Hand"}});
        read(*shooting, {{"_currentWeapon", {{"asset", "Weapons/Pistol"}}},
                         {"_gunSelector", "/Canvas/Bar"},
                         {"_eye", "/Player/Eye"},
                         {"_gunPoint", slots},
                         {"_enemyMask", {"Enemy"}},
                         {"_flameThrower", "/Player/Flame"}});
        Json flameAll = {{"_shootingParticle", "/Player/Flame/Fire"},
                         {"_onFireTemplate", {{"asset", "Prefabs/Weapons/OnFire"}}},
                         {"_attackRadius", "/Player/Flame/Radius"}};
        // The caller's values go in last: a key that is also in the defaults replaces it, and a
        // new key is added. The merge has to come before read(), which is handed the finished
        // object.
        flameAll.update(flameValues);
        makeRadius(radius);
        read(*flame, flameAll);

        auto& canvas = world.createObject("Canvas");
        canvas.setActive(false);
        canvas.addComponent<platform::ui::RectTransform>();
        canvas.addComponent<platform::ui::Canvas>();
        auto& barObject = world.createObject("Bar", &canvas.transform());
        auto& barRect = barObject.addComponent<platform::ui::RectTransform>();
        barRect.setSizeDelta({600, 200});
        auto& content = world.createObject("Content", &barObject.transform());
        content.addComponent<platform::ui::RectTransform>();
        auto& scroll = barObject.addComponent<platform::ui::ScrollView>();
        scroll.setContent(content.getComponent<platform::ui::RectTransform>());
        scroll.setAxes(true, false);
        bar = &barObject.addComponent<GunSelector>();
        read(*bar, {{"_weaponButtonTemplate", {{"asset", "Prefabs/UI/WeaponButton"}}},
                    {"scrollRect", "/Canvas/Bar"},
                    {"_content", "/Canvas/Bar/Content"}});
        auto& pack = world.createObject("Backpack", &canvas.transform());
        pack.addComponent<platform::ui::RectTransform>();
        world.createObject("ItemContainer", &pack.transform())
            .addComponent<platform::ui::RectTransform>();
        backpack = &pack.addComponent<InventorySystem>();
        // Room for the single column that addItem() fills: the items' heights must add up to no
        // more than 30 rows, or placing one fails.
        read(*backpack, {{"inventoryHeight", 30}});
        links.weapons = weapons;
        links.pack = backpack;
        links.bar = bar;
        // Subscribed before any item can be placed, since an item added earlier would never get
        // its button. The weapon is looked up again by name because the event carries the name and
        // not the weapon.
        backpack->OnItemAdded.subscribe([this](AmmoAndId ammoAndId, std::string name, bool prefs) {
            bar->SpawnSingleWeaponButton(weapons->GetWeaponSoFromName(name), ammoAndId, prefs);
        });
        backpack->OnItemRemoved.subscribe([this](AmmoAndId ammoAndId) {
            bar->RemoveButtonWithId(ammoAndId.uniqueId, true, false, false);
        });

        auto& inventory = world.createObject("Inventory");
        inventory.setActive(false);
        handler = &inventory.addComponent<InventoryHandler>();
        read(*handler, {{"allWeaponList", {{"asset", "Weapons/AllWeaponList"}}},
                        {"playerInventory", "/Canvas/Backpack"},
                        {"defaultItemsList",
                         {{"addInventoryItemsList",
                           Json::array({{{"iventoryItemSOName", "Pistol"}, {"Ammo", 20}}})}}},
                        {"gunSelector", "/Canvas/Bar"}});

        // By now every object named in a queued path exists. Reading before the activation below
        // means creation callbacks find their references already filled in.
        readPending();
        // The handler is there for its single instance and lookups; loading the backpack and
        // turning its items into buttons (its start) are played by this fixture instead.
        handler->setEnabled(false);
        // Activating the roots in this order also fixes the order in which they come alive: the
        // manager first, the inventory last. Children follow their root.
        for (auto* o : {&gmObject, &player, &canvas, &inventory}) o->setActive(true);
        SetInventoryLinks(world, links);
        // One frame passes before the test gets control, so work left for the first step is done
        // before any item is added.
        world.step(1, kFrame);
    }

    static void makeRadius(platform::GameObject& radius) {
        radius.setLayer(platform::Layers::nameToLayer("FlameReach"));
        // Kinematic, so forces and gravity don't move it and it stays where the flame object
        // carries it.
        radius.addComponent<platform::Rigidbody>().setIsKinematic(true);
        auto& box = radius.addComponent<platform::BoxCollider>();
        box.setIsTrigger(true);
        // With the centre at z 2 and a depth of 4, the box runs from z 0 to z 4: it begins at the
        // flame and reaches forward, not behind it.
        box.setSize({2, 2, 4});
        box.setCenter({0, 0, 2});
        radius.addComponent<FlameThrowerRadius>();
    }

    // An item placed in the backpack, which makes its button; the button of that item.
    WeaponButton* addItem(const std::string& name, int ammo, bool canSetPrefs = true) {
        Weapon* weapon = weapons->GetWeaponSoFromName(name);
        EXPECT_NE(weapon, nullptr) << name;
        // The counter is static and this fixture doesn't reset it, so ids go on rising from test
        // to test in one process. Use the button's uniqueId and don't expect a fixed number.
        const int id = ++InventorySystem::tempIdCounter;
        const int row = nextRow;
        // Items are stacked in column 0. After an item of height 2 at row 0, the next goes to row
        // 2. Rows of removed items aren't used again.
        nextRow += weapon->inventoryItemSO->height;
        EXPECT_TRUE(backpack->TryPlaceItem(*weapon->inventoryItemSO, {0, row},
                                           PlacedObjectTypeSO::Dir::Down, AmmoAndId(id, ammo, name),
                                           canSetPrefs));
        // Null when no button was made for the id, so callers check the result before using it.
        return bar->weaponButtons.find(id);
    }

    int storedAmmo(const WeaponButton& button) const {
        // The result is -1 when the item has gone or its entry is null, which keeps a missing item
        // apart from one with 0 rounds left.
        const auto entry = backpack->placedObjectsAndIds.find(button.uniqueId);
        return entry == backpack->placedObjectsAndIds.end() || !entry->second
                   ? -1
                   : entry->second->AmmoCount();
    }

    std::string ammoText(const WeaponButton& button) {
        auto* text = button.transform().find("Ammo");
        return text ? text->gameObject().getComponent<platform::ui::Text>()->text() : "";
    }

    // Rounded, not truncated: a float quotient just below a whole number would otherwise lose a
    // frame. For 0.9 seconds this gives 45 frames.
    void advance(float seconds) { world.step(int(std::lround(seconds / kFrame)), kFrame); }
    // Frames with the shooting step, as the player controller runs it while the player can move.
    void play(float seconds) {
        for (int i = 0; i < int(std::lround(seconds / kFrame)); ++i) {
            // The world moves first, so the shooting step sees the positions and timers of the
            // frame just run.
            world.step(1, kFrame);
            shooting->RunInUpdate({0, 0});
        }
    }

    static constexpr float kFrame = 0.02f;
    // Declared before res, store and links, whose initialisers use it. Members are built in this
    // order and destroyed in reverse, so the world also outlives them.
    platform::World world;
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
    // Kept in memory, so an equipped weapon stored by one test is not there when the next one
    // starts.
    platform::SettingsStore& store = world.addService(
        std::shared_ptr<platform::SettingsStore>(platform::SettingsStore::inMemory()));
    AllWeaponList* weapons = nullptr;
    PlayerController* controller = nullptr;
    PlayerHealth* health = nullptr;
    PlayerShooting* shooting = nullptr;
    FlameThrower* flame = nullptr;
    GunSelector* bar = nullptr;
    InventorySystem* backpack = nullptr;
    InventoryHandler* handler = nullptr;
    int nextRow = 0;
    BarLinks& links = world.createObject("Links").addComponent<BarLinks>();
    std::vector<std::pair<platform::Component*, Json>> pending;
};

}  // namespace Vantorel
