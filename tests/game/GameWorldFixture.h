#pragma once
// The world the inventory, hint and loot tests share: the game's types, the test rigs'
// resources over the shipped ones, tweens, the interface, the layer table and a settings store
// in memory. `withInput` puts the input system first, as the game does, for tests that touch.
#include <gtest/gtest.h>

#include <memory>

#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/UiSystem.h"

class GameWorldFixture : public ::testing::Test {
  protected:
    explicit GameWorldFixture(bool withInput = false) {
        if (withInput) input = &world.addSubsystem(std::make_unique<platform::Input>());
        platform::registerEngineTypes();
        Vantorel::registerGameTypes();
        res.addRoot(VANTOREL_SOURCE_DIR "/tests/game/inventory/fixtures");
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
        world.addSubsystem(std::make_unique<platform::tween::TweenSubsystem>());
        world.addSubsystem(std::make_unique<platform::ui::UiSystem>());
        platform::LoadContext ctx("test settings");
        platform::Layers::load(*res.readJson("Settings/Layers"), ctx);
    }
    ~GameWorldFixture() override { platform::Layers::reset(); }

    // The inventory's corner of the game scene (fixtures/Prefabs/HandlerRig) as one level: its
    // game manager plays `levelIndex` (0 the first). Its components start in the next frame.
    platform::GameObject& placeRig(int levelIndex) {
        auto& rig = world.instantiate(*res.loadPrefab("Prefabs/HandlerRig"));
        auto* gm =
            rig.transform().find("GameManager")->gameObject().getComponent<Vantorel::GameManager>();
        platform::LoadContext ctx("test");
        platform::readFields(Vantorel::GameManager::type(), gm,
                             platform::Json{{"_levelIndex", levelIndex}}, ctx);
        return rig;
    }

    platform::World world;
    platform::Input* input = nullptr;
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
    platform::SettingsStore& store = world.addService(
        std::shared_ptr<platform::SettingsStore>(platform::SettingsStore::inMemory()));
};
