// The game headless, as the bot and scripts run it: no frame is built for the renderer that does
// not exist, yet the interface is laid out, so presses land where a window would put them.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>

#include "game/GameTypes.h"
#include "platform/app/Host.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

class HeadlessPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_);
        HostOptions options;
        options.headless = true;
        options.dataDir = dir_;
        options.level = 0;
        host_ = std::make_unique<Host>(options);
        host_->onStart = [](Host& h) {
            Vantorel::registerGameTypes();
            auto* scenes = h.world().service<SceneManager>();
            if (scenes->loadBuildList() && scenes->sceneCount() > 0) scenes->loadScene(0);
        };
        ASSERT_TRUE(host_->setUp());
        frames(45);  // past the cover that fades in over the scene's start
    }
    void TearDown() override {
        host_.reset();
        fs::remove_all(dir_);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) host_->runFrame();
    }
    World& world() { return host_->world(); }

    fs::path dir_ = fs::temp_directory_path() / ("vantorel-headless-" + std::to_string(::getpid()));
    std::unique_ptr<Host> host_;
};

TEST_F(HeadlessPlay, BuildsNoFrameButLaysOutTheInterfaceSoAPressLands) {
    const render::Frame& frame = world().service<render::Renderer>()->lastFrame();
    EXPECT_TRUE(frame.cameras.empty());
    EXPECT_TRUE(frame.batches.empty());
    EXPECT_EQ(frame.ui, nullptr);

    // The top bar runs along the screen's top edge (540 x 1170 headless).
    GameObject* topBar = world().find("/Canvas/TopBar");
    ASSERT_NE(topBar, nullptr);
    const auto bar = ui::UiSystem::current()->screenRectOf(*topBar);
    ASSERT_TRUE(bar);
    EXPECT_GE(bar->y, 0);
    EXPECT_LT(bar->y, 40);
    EXPECT_GT(bar->z, 400);

    // A press in the lower part brings the joystick up under it.
    const Vec2 press{270, 900};
    GameObject& base = *world().find("/Canvas/JoystickZone/Base");
    EXPECT_FALSE(base.activeInHierarchy());
    world().service<Input>()->queuePointer(press, true);
    frames(2);
    ASSERT_TRUE(base.activeInHierarchy());
    const auto at = ui::UiSystem::current()->screenPointOf(base);
    ASSERT_TRUE(at);
    EXPECT_LT(glm::length(*at - press), 2.0f);
}

}  // namespace
