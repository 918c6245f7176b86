// The game in a real window, played through SDL's own event queue as a mouse or fingers would:
// the events go through the window's poll, as in the program. Skipped when no display opens.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <vector>

#include <SDL2/SDL.h>

#include "game/GameTypes.h"
#include "platform/app/Host.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TouchJoystick.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

void push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void mouseButton(Vec2 at, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = int(at.x);
    e.button.y = int(at.y);
    push(e);
}

// Motion with the left button held, as SDL reports a drag.
void mouseDrag(Vec2 at) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = int(at.x);
    e.motion.y = int(at.y);
    push(e);
}

class WindowInput : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_);
        HostOptions options;
        options.dataDir = dir_;
        options.level = 0;
        options.fixedFrameTime = true;  // the same game time however loaded the machine is
        host_ = std::make_unique<Host>(options);
        host_->onStart = [](Host& h) {
            Vantorel::registerGameTypes();
            auto* scenes = h.world().service<SceneManager>();
            if (scenes->loadBuildList() && scenes->sceneCount() > 0) scenes->loadScene(0);
        };
        if (!host_->setUp()) GTEST_SKIP() << "no window could be opened";
        // The display's own pointer sits over the window's middle; parked outside, it sends no
        // motion of its own between the pushed events.
        SDL_WarpMouseGlobal(0, 0);
        frames(45);  // the cover over the scene's start fades in 0.5 s and takes presses meanwhile
        size_ = Vec2(window().x, window().y);
        ASSERT_NE(joystick(), nullptr);
    }
    // Closing the last window unloads the GL driver, which leaves what it allocated behind; as
    // in the other windowed tests, the window lives to the end of the test process instead.
    void TearDown() override {
        static auto* kept = new std::vector<std::unique_ptr<Host>>;
        kept->push_back(std::move(host_));
        fs::remove_all(dir_);
    }

    void frames(int n) {
        for (int i = 0; i < n && !host_->done(); ++i) host_->runFrame();
    }
    // Window points: the pushed mouse events are in points, as SDL's own are.
    IVec2 window() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
        return {w, h};
    }
    World& world() { return host_->world(); }
    ui::TouchJoystick* joystick() {
        GameObject* zone = world().find("/Canvas/JoystickZone");
        return zone ? zone->getComponent<ui::TouchJoystick>() : nullptr;
    }
    GameObject& base() { return *world().find("/Canvas/JoystickZone/Base"); }
    Vec3 hero() { return world().find("/Player")->transform().position(); }
    // The screen point of an interface object in window points (the drawable has the same size
    // under a virtual display).
    Vec2 onScreen(GameObject& o) {
        return ui::UiSystem::current()->screenPointOf(o).value_or(Vec2(-1));
    }

    fs::path dir_ = fs::temp_directory_path() / ("vantorel-window-" + std::to_string(::getpid()));
    std::unique_ptr<Host> host_;
    Vec2 size_{0, 0};
};

TEST_F(WindowInput, AMouseDragShowsTheJoystickUnderThePointerAndWalksTheHeroUntilReleased) {
    const Vec2 press{size_.x * 0.5f, size_.y * 0.77f};
    const Vec3 start = hero();
    EXPECT_FALSE(base().activeInHierarchy());
    mouseButton(press, true);
    frames(1);
    ASSERT_TRUE(base().activeInHierarchy()) << "the joystick appears under the press";
    EXPECT_LT(glm::length(onScreen(base()) - press), 2.0f);
    // Upward over several frames, one motion a frame: the hold lasts across polls.
    for (int i = 1; i <= 10; ++i) {
        mouseDrag(press - Vec2(0, 12.0f * float(i)));
        frames(1);
    }
    frames(50);
    EXPECT_TRUE(base().activeInHierarchy()) << "the joystick stays while the button is held";
    EXPECT_GT(joystick()->touchDirection().y, 0.9f);
    const Vec3 walked = hero();
    EXPECT_GT(glm::length(walked - start), 1.0f) << "the hero walks while the joystick is pushed";
    mouseButton(press - Vec2(0, 120), false);
    frames(1);
    EXPECT_FALSE(base().activeInHierarchy()) << "the joystick goes on release";
    EXPECT_EQ(joystick()->touchDirection(), Vec2(0, 0));
    frames(30);
    const Vec3 stopped = hero();
    frames(20);
    EXPECT_LT(glm::length(hero() - stopped), 0.05f) << "released, the hero stands";
}

TEST_F(WindowInput, AFingerSteersWhileASecondOneComesAndGoes) {
    auto finger = [&](Uint32 type, SDL_FingerID id, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / size_.x;
        e.tfinger.y = at.y / size_.y;
        push(e);
    };
    const Vec2 press{size_.x * 0.4f, size_.y * 0.8f};
    const Vec3 start = hero();
    finger(SDL_FINGERDOWN, 3, press);
    frames(1);
    ASSERT_TRUE(base().activeInHierarchy());
    EXPECT_LT(glm::length(onScreen(base()) - press), 2.0f);
    for (int i = 1; i <= 10; ++i) {
        finger(SDL_FINGERMOTION, 3, press - Vec2(0, 12.0f * float(i)));
        frames(1);
    }
    const Vec2 second{size_.x * 0.8f, size_.y * 0.7f};
    finger(SDL_FINGERDOWN, 8, second);
    frames(5);
    finger(SDL_FINGERMOTION, 8, second + Vec2(-60, 0));
    frames(5);
    finger(SDL_FINGERUP, 8, second + Vec2(-60, 0));
    frames(1);
    EXPECT_TRUE(base().activeInHierarchy()) << "a second finger does not take the joystick away";
    EXPECT_LT(glm::length(onScreen(base()) - press), 2.0f) << "nor moves it";
    EXPECT_GT(joystick()->touchDirection().y, 0.9f);
    frames(40);
    EXPECT_GT(glm::length(hero() - start), 1.0f);
    finger(SDL_FINGERUP, 3, press - Vec2(0, 120));
    frames(1);
    EXPECT_FALSE(base().activeInHierarchy());
}

TEST_F(WindowInput, AClickOnAButtonPressesItAndMovesNoJoystick) {
    GameObject& o = world().createObject("TestButton", &world().find("/Canvas")->transform());
    auto& rect = o.addComponent<ui::RectTransform>();
    rect.setAnchoredPosition({0, -200});
    rect.setSizeDelta({240, 120});
    o.addComponent<ui::Image>();
    int clicks = 0;
    o.addComponent<ui::Button>().onClick.subscribe(o, 0, [&] { ++clicks; });
    frames(2);
    const Vec2 at = onScreen(o);
    mouseButton(at, true);
    frames(1);
    EXPECT_FALSE(base().activeInHierarchy()) << "the button takes the press, not the joystick zone";
    mouseButton(at, false);
    frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowInput, ClosingTheWindowEndsTheRun) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    frames(1);
    EXPECT_TRUE(host_->done());
}

}  // namespace
