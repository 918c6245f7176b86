// Seeded mutation loops over the resource loader, the backpack's save text and the automation
// protocol (see Mutator.h for the long run by hand). The loops assert that nothing throws, every
// protocol reply is a reply, and the sanitizers (in CI) that nothing is read or written amiss.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/inventory/InventorySystem.h"
#include "game/weapons/AllWeaponList.h"
#include "platform/app/Automation.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "tests/fuzz/Mutator.h"

using namespace Vantorel;
using platform::Json;

namespace {

// The macro has to be a string literal, because it is joined to the suffix at compile time; the
// path then does not depend on the working directory.
const std::filesystem::path kResources = VANTOREL_SOURCE_DIR "/resources";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The loops write hundreds of problem lines; none of them is the point here.
class QuietLog {
  public:
    QuietLog() { platform::setLogSink({}); }
    // Installs a plain stderr writer instead of putting back whatever sink was set before, so a
    // test that needs its own sink after this guard must set it again.
    ~QuietLog() {
        platform::setLogSink([](std::string_view line) {
            // A string_view need not end in a null byte, so its length is passed as the precision.
            std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
        });
    }
};

}  // namespace

// Every shipped resource file, mutated, loaded as a data asset or a prefab template.
TEST(Fuzz, ResourceFilesNeverCrashTheLoader) {
    platform::registerEngineTypes();
    registerGameTypes();
    std::vector<std::string> corpus;
    for (const auto& e : std::filesystem::recursive_directory_iterator(kResources))
        if (e.path().extension() == ".json") corpus.push_back(readText(e.path()));
    // The mutator indexes the corpus without checking for an empty one, so the test has to stop
    // here if no file was found.
    ASSERT_FALSE(corpus.empty());
    // The process id keeps test processes running at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vantorel-fuzz-res-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Fuzz");
    fuzz::Mutator mutator(corpus);
    QuietLog quiet;
    const int runs = fuzz::runs(300);
    // The inner loop advances begun, so this one has no step of its own. With 120 runs, three
    // worlds take 50, 50 and 20 cases.
    for (int begun = 0; begun < runs;) {
        // A fresh world now and then, so the cache of loaded files stays small.
        platform::World world;
        auto& res = world.addService(std::make_shared<platform::Resources>(world));
        res.addRoot(kResources);
        // The second root is where the mutated files are written, so that load can find them by
        // name.
        res.addRoot(dir);
        for (int i = 0; i < 50 && begun < runs; ++i, ++begun) {
            const std::string text = mutator.next();
            // The number goes on counting across worlds (the second starts at Case50), so no case
            // reuses the name of an earlier one.
            const std::string name = "Fuzz/Case" + std::to_string(begun);
            // The temporary stream closes at the end of this statement, so the whole text is on
            // disk before load reads it.
            std::ofstream(dir / (name + ".json"), std::ios::binary) << text;
            try {
                // The result is ignored: a mutated file may well fail to load, as long as nothing
                // is thrown.
                res.load(name);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "load threw " << e.what() << " on:\n" << text.substr(0, 2000);
            }
        }
    }
    std::filesystem::remove_all(dir);
}

namespace {

// The item lookups a backpack needs, through the shipped weapon list.
class WeaponListLinks final : public platform::Component, public InventoryLinks {
  public:
    PLATFORM_TYPE()
    const AllWeaponList* weapons = nullptr;
    const InventorySystem* player = nullptr;
    const InventorySystem* backpack() const override { return player; }
    // Uses weapons without a null check, so the list must be set before a backpack looks up an
    // item.
    InventoryItemSO* GetIventoryItemSoFromName(const std::string& name) const override {
        return weapons->GetIventoryItemSoFromName(name);
    }
    void CloseBin() override {}
    void SetButtonAmmo(int, int) override {}
    void SetupDragDrop(PlacedObject&, InventorySystem&, int, int) override {}
    const platform::GameObject* GridVisual() const override { return nullptr; }
};

// Defines the function that PLATFORM_TYPE() declares. The static local is built on the first call,
// and later calls return the same object.
const platform::TypeInfo& WeaponListLinks::type() {
    static const platform::TypeInfo info =
        platform::makeType<WeaponListLinks, platform::Component>("FuzzWeaponListLinks");
    return info;
}

}  // namespace

// Save texts of backpacks, mutated, loaded into a fresh backpack each time.
TEST(Fuzz, BackpackSaveTextsNeverCrashTheLoad) {
    platform::registerEngineTypes();
    registerGameTypes();
    platform::World world;
    auto& res = world.addService(std::make_shared<platform::Resources>(world));
    res.addRoot(kResources);
    world.addSubsystem(std::make_unique<platform::ui::UiSystem>());
    auto& links = world.createObject("Links").addComponent<WeaponListLinks>();
    links.weapons = res.load<AllWeaponList>("Weapons/AllWeaponList");
    ASSERT_NE(links.weapons, nullptr);
    // Comes after the weapon list is set and checked, so the links are complete before the first
    // backpack is made.
    SetInventoryLinks(world, links);
    auto& managerObject = world.createObject("GameManager");
    managerObject.setActive(false);  // only its flags are read
    GameManager::Instance = &managerObject.addComponent<GameManager>();
    // Builds the canvas while it is inactive and activates it once the sized item container and
    // the InventorySystem are in place, so activation sees the finished tree. It also points links
    // at the new inventory.
    auto makeBackpack = [&] {
        auto& canvas = world.createObject("Backpack");
        canvas.setActive(false);
        canvas.addComponent<platform::ui::RectTransform>();
        auto& container = world.createObject("ItemContainer", &canvas.transform());
        container.addComponent<platform::ui::RectTransform>().setSizeDelta({500, 500});
        auto& inventory = canvas.addComponent<InventorySystem>();
        canvas.setActive(true);
        links.player = &inventory;
        return &inventory;
    };
    // Four seeds, since the two adjacent literals of the third join into one text. They cover an
    // empty list, one item, two items, and a position written as an array with a negative ammo
    // count.
    const std::vector<std::string> corpus = {
        R"({"addInventoryItemsList":[]})",
        R"({"addInventoryItemsList":[{"iventoryItemSOName":"Pistol","gridPosition":{"x":0,"y":0},"dir":0,"ammoCount":12}]})",
        R"({"addInventoryItemsList":[{"iventoryItemSOName":"BigHealth","gridPosition":{"x":3,"y":2},"dir":1,"ammoCount":1},)"
        R"({"iventoryItemSOName":"MachineGun","gridPosition":{"x":0,"y":5},"dir":2,"ammoCount":40}]})",
        R"({"addInventoryItemsList":[{"iventoryItemSOName":"Shotgun","gridPosition":[9,9],"dir":3,"ammoCount":-1}]})",
    };
    fuzz::Mutator mutator(corpus);
    QuietLog quiet;
    InventorySystem* backpack = nullptr;
    const int runs = fuzz::runs(300);
    for (int i = 0; i < runs; ++i) {
        // One backpack takes 20 texts in a row before it is replaced, so 300 runs use 15 of them.
        // On the first pass there is none to destroy.
        if (i % 20 == 0) {
            if (backpack) world.destroyImmediate(backpack->gameObject());
            backpack = makeBackpack();
        }
        const std::string text = mutator.next();
        try {
            backpack->Load(text, nullptr);
            // Whatever Load made of the text, the backpack must still save as valid JSON. Save
            // runs inside the try, so a throw from it is reported too.
            EXPECT_TRUE(Json::accept(backpack->Save())) << text;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "threw " << e.what() << " on:\n" << text;
        }
    }
    // The component belongs to this test's world, which is destroyed on return, so the static
    // pointer must not outlive it.
    GameManager::Instance = nullptr;
}

// Protocol lines, mutated, against a small scene; each one gets a reply and the run goes on.
TEST(Fuzz, ProtocolLinesAlwaysGetAReply) {
    platform::registerEngineTypes();
    platform::World world;
    world.addSubsystem(std::make_unique<platform::Input>());
    auto& res = world.addService(std::make_shared<platform::Resources>(world));
    res.addRoot(VANTOREL_SOURCE_DIR "/tests/platform/app/fixtures");
    // An in-memory store lets the prefs commands write and delete keys without touching saved
    // settings.
    world.addService(std::shared_ptr<platform::SettingsStore>(platform::SettingsStore::inMemory()));
    auto& scenes = world.addSubsystem(std::make_unique<platform::SceneManager>(world, res));
    // The build list has to load first, because the scene is then chosen by its index in it.
    ASSERT_TRUE(scenes.loadBuildList() && scenes.loadScene(0));
    int frameBudget = 2000;  // a mutated step may ask for a million frames; the loop runs a few
    // The budget is shared by the whole run, not renewed for each line. Once 2000 frames are
    // spent, further steps return without advancing the world.
    platform::Automation automation(world, {[&] {
                                                if (frameBudget-- > 0) world.frame(1.0f / 60);
                                            },
                                            {},
                                            {},
                                            {}});
    const std::vector<std::string> corpus = {
        R"({"cmd":"step","frames":3})",
        R"({"cmd":"joystick","x":0.5,"y":-0.5})",
        R"({"cmd":"tap","x":120,"y":340})",
        R"({"cmd":"tap","path":"/Player"})",
        R"({"cmd":"drag","from":[10,10],"to":[50,10],"frames":4})",
        R"({"cmd":"key","key":"W","down":true})",
        R"({"cmd":"get","path":"/Player","component":"Transform","field":"position"})",
        R"({"cmd":"set","path":"/Player","component":"Transform","field":"localScale","value":[1,2,3]})",
        R"({"cmd":"find","tag":"Loot"})",
        R"({"cmd":"find","name":"Crate"})",
        R"({"cmd":"object","path":"/Player/Body"})",
        R"({"cmd":"object","id":4294967297})",
        R"({"cmd":"call","path":"/Player","component":"Transform","method":"SetParent","args":[null]})",
        R"({"cmd":"prefs"})",
        R"({"cmd":"prefs_set","key":"LevelIndex","value":3})",
        R"({"cmd":"prefs_delete","key":"LevelIndex"})",
        R"({"cmd":"log"})",
    };
    fuzz::Mutator mutator(corpus);
    QuietLog quiet;
    const int runs = fuzz::runs(1000);
    for (int i = 0; i < runs; ++i) {
        const std::string line = mutator.next();
        Json reply;
        try {
            // Parsing sits inside the try as well, so a reply that is not JSON counts as a failure
            // just like a throw from handle.
            reply = Json::parse(automation.handle(line));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "threw " << e.what() << " on: " << line;
            // There is no reply to check after a throw, so the loop goes on to the next line.
            continue;
        }
        // An error reply passes too, since only the presence of a boolean ok is required. The
        // order of the checks matters: indexing by key throws on an array and would insert a
        // missing key into an object.
        EXPECT_TRUE(reply.is_object() && reply.contains("ok") && reply["ok"].is_boolean())
            << line << " -> " << reply;
    }
}
