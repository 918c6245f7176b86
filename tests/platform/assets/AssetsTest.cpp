#include <gtest/gtest.h>

#include <fstream>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

class Holder : public Component {
public:
    PLATFORM_TYPE()
    int count = 0;
    float speed = 0;
    std::string text;
    Ref<GameObject> target;
    Ref<Holder> peer;
    int awakes = 0;
    void awake() override { ++awakes; }
};

const TypeInfo& Holder::type() {
    static const TypeInfo info = makeType<Holder, Component>(
        "Holder", {field("count", &Holder::count), field("speed", &Holder::speed), field("text", &Holder::text),
                   field("target", &Holder::target), field("peer", &Holder::peer)});
    return info;
}

class TestLevel : public DataAsset {
public:
    PLATFORM_TYPE()
    std::string title;
    Ref<GameObject> enemy;
    Ref<GameObject> map;
};

const TypeInfo& TestLevel::type() {
    static const TypeInfo info = makeType<TestLevel, DataAsset>(
        "TestLevel", {field("title", &TestLevel::title), field("enemy", &TestLevel::enemy), field("map", &TestLevel::map)});
    return info;
}

class AssetsTest : public ::testing::Test {
protected:
    AssetsTest() {
        TypeRegistry::add<Holder>();
        TypeRegistry::add<TestLevel>();
        TypeRegistry::add<Transform>();
        Layers::reset();
        Layers::setName(8, "Enemy");
        res.addRoot(VANTOREL_SOURCE_DIR "/tests/platform/assets/fixtures");
    }
    World world;
    Resources& res = world.addService(std::make_shared<Resources>(world));
};

}  // namespace

TEST_F(AssetsTest, PrefabWithNestedInstanceAndOverrides) {
    GameObject* enemy = res.loadPrefab("Prefabs/Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(enemy->isTemplate());
    EXPECT_EQ(enemy->layer(), 8);
    EXPECT_EQ(res.loadPrefab("Prefabs/Enemy"), enemy) << "cached";

    GameObject& copy = world.instantiate(*enemy, {1, 0, 0}, quatIdentity());
    auto* h = copy.getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->awakes, 1);
    Transform* gun = copy.transform().find("RightGun");
    ASSERT_NE(gun, nullptr);
    auto* gunHolder = gun->gameObject().getComponent<Holder>();
    EXPECT_EQ(gunHolder->count, 30) << "override applied";
    EXPECT_EQ(h->peer.get(), gunHolder) << "reference into the nested instance";
    EXPECT_EQ(h->target.get(), &gun->find("Muzzle")->gameObject());
    EXPECT_FLOAT_EQ(gun->find("Muzzle")->localPosition().z, 0.8f);
    EXPECT_EQ(gunHolder->target.get(), &gun->find("Muzzle")->gameObject()) << "the gun's own reference is remapped";
    EXPECT_EQ(res.loadPrefab("Prefabs/Gun")->getComponent<Holder>()->count, 6) << "the source prefab is untouched";
}

TEST_F(AssetsTest, DataAssetWithInlineTemplate) {
    auto* level = res.load<TestLevel>("Levels/Level_1");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->title, "First");
    EXPECT_EQ(level->enemy.get(), res.loadPrefab("Prefabs/Enemy"));
    ASSERT_TRUE(level->map);
    EXPECT_TRUE(level->map->isTemplate());
    GameObject& placed = world.instantiate(*level->map, Vec3(0), quatIdentity());
    EXPECT_EQ(placed.transform().childCount(), 2);
    EXPECT_NE(world.find("/Map/Enemy/RightGun"), nullptr);
}

TEST_F(AssetsTest, BrokenFilesAreReportedOnceAndTheRestLoads) {
    LogCapture log;
    EXPECT_EQ(res.load("Broken/Syntax"), nullptr);
    EXPECT_EQ(res.load("Broken/Syntax"), nullptr);
    EXPECT_EQ(log.count("Syntax.json: does not parse"), 1);

    GameObject* parts = res.loadPrefab("Broken/Parts");
    ASSERT_NE(parts, nullptr);
    EXPECT_TRUE(log.contains("Parts.json: $.root.components[0]: unknown component type \"NoSuchThing\""));
    EXPECT_TRUE(log.contains("Parts.json: $.root.components[1].count: expected a number"));
    EXPECT_TRUE(log.contains("Resource \"Prefabs/Missing\" not found"));
    auto* h = parts->getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->speed, 3);
    EXPECT_NE(parts->transform().find("Kept"), nullptr);

    EXPECT_EQ(res.load("Nowhere/Nothing"), nullptr);
    EXPECT_EQ(res.load("../escape"), nullptr) << "paths stay inside the roots";
}

TEST_F(AssetsTest, ExtraRootsAreSearchedFirst) {
    const auto dir = std::filesystem::temp_directory_path() / "vantorel-assets-root";
    std::filesystem::create_directories(dir / "Prefabs");
    std::ofstream(dir / "Prefabs/Gun.json") << R"({"type":"Prefab","root":{"name":"OverrideGun"}})";
    res.addRoot(dir);
    EXPECT_EQ(res.loadPrefab("Prefabs/Gun")->name(), "OverrideGun");
    std::filesystem::remove_all(dir);
}

TEST_F(AssetsTest, SceneLoadingHoldsActivationAndKeepsSurvivors) {
    auto& scenes = world.addSubsystem(std::make_unique<SceneManager>(world, res));
    ASSERT_TRUE(scenes.loadBuildList());
    ASSERT_TRUE(scenes.loadScene(0));
    EXPECT_EQ(scenes.activeBuildIndex(), 0);
    GameObject* loader = world.find("/Loader");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(world.find("/Thing")->getComponent<Holder>()->target.get(), world.find("/Other"))
        << "references cross root objects of a scene";
    world.keepAcrossScenes(*loader);
    Ref<GameObject> thing(world.find("/Thing"));

    auto load = scenes.loadSceneAsync(1);
    load->allowSceneActivation = false;
    for (int i = 0; i < 10; ++i) world.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_TRUE(thing) << "the old scene stays while activation is held";
    load->allowSceneActivation = true;
    world.frame(1.0f / 60);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(scenes.activeBuildIndex(), 1);
    EXPECT_FALSE(thing);
    EXPECT_NE(world.find("/Loader"), nullptr);
    EXPECT_NE(world.find("/Camp/Enemy/RightGun"), nullptr);
    EXPECT_EQ(scenes.loadSceneAsync(7), nullptr);
}
