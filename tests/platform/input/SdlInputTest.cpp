// SDL events, made by hand, reach the polled input state in drawable pixels.
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"

namespace platform {
namespace {

// The repeat flag marks a keydown that the system sends while a key stays held, so a test can tell
// it from a real press.
SDL_Event keyEvent(SDL_Keycode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = code;
    e.key.repeat = repeat;
    return e;
}

SDL_Event buttonEvent(int x, int y, bool down, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Here buttons is the mask of buttons held during the move, such as SDL_BUTTON_LMASK, not a single
// button number; zero means a plain hover.
SDL_Event motionEvent(int x, int y, Uint32 buttons = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = buttons;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, unlike the window units of
// mouse events.
SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class SdlFeed : public ::testing::Test {
  protected:
    // The mouse is scaled by the first pair and touches by the second, the drawable's size, so a
    // mix-up of the two shows in the expected positions.
    SdlFeed() : feed_(input_) { feed_.setPixelScale({2, 2}, {1080, 2340}); }
    // Every event is handed over before beginFrame, so all of them count as one frame's input when
    // the test polls.
    void frame(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) feed_.handle(e);
        input_.beginFrame(world_);
    }
    World world_;
    Input input_;
    // Declared after input_ because members are built in this order and the constructor hands
    // input_ to it.
    SdlInput feed_;
};

TEST_F(SdlFeed, KeysAreHeldAndPressedOnceWhateverTheRepeats) {
    frame({keyEvent(SDLK_r, true), keyEvent(SDLK_SPACE, true)});
    EXPECT_TRUE(input_.keyDown(Key::R));
    EXPECT_TRUE(input_.key(Key::Space));
    frame({keyEvent(SDLK_r, true, true)});
    EXPECT_TRUE(input_.key(Key::R));
    EXPECT_FALSE(input_.keyDown(Key::R)) << "a key repeat is no new press";
    frame({keyEvent(SDLK_r, false), keyEvent(SDLK_F1, true)});
    EXPECT_TRUE(input_.keyUp(Key::R));
    EXPECT_FALSE(input_.key(Key::R));
    EXPECT_TRUE(input_.keyDown(Key::F1));
    EXPECT_FALSE(feed_.handle(keyEvent(SDLK_KP_9, true))) << "keys the game has no name for";
}

TEST_F(SdlFeed, MouseIsTheFingerInDrawablePixels) {
    frame({motionEvent(10, 20)});
    EXPECT_EQ(input_.pointerPosition(), Vec2(20, 40));
    EXPECT_FALSE(input_.pointerHeld());
    frame({buttonEvent(100, 200, true)});
    EXPECT_TRUE(input_.pointerDown());
    EXPECT_EQ(input_.pointerPosition(), Vec2(200, 400));
    frame({motionEvent(110, 210, SDL_BUTTON_LMASK)});
    EXPECT_TRUE(input_.pointerHeld()) << "a drag keeps the hold";
    EXPECT_FALSE(input_.pointerDown());
    frame({motionEvent(112, 212, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK)});
    EXPECT_TRUE(input_.pointerHeld()) << "another button joining keeps it";
    // The pointer must end at the left button's release, (120, 220) doubled to (240, 440).
    frame({buttonEvent(110, 210, true, SDL_BUTTON_RIGHT), buttonEvent(120, 220, false)});
    EXPECT_TRUE(input_.pointerUp());
    EXPECT_EQ(input_.pointerPosition(), Vec2(240, 440));
}

TEST_F(SdlFeed, TouchesArriveScaledToTheDrawable) {
    frame({fingerEvent(SDL_FINGERDOWN, 7, 0.5f, 0.25f)});
    ASSERT_EQ(input_.touches().size(), 1u);
    EXPECT_EQ(input_.touches()[0].id, 7);
    // 0.5 * 1080 = 540 and 0.25 * 2340 = 585.
    EXPECT_EQ(input_.touches()[0].position, Vec2(540, 585));
    frame({fingerEvent(SDL_FINGERMOTION, 7, 0.6f, 0.25f)});
    EXPECT_EQ(input_.touches()[0].phase, Touch::Phase::Moved);
    // A move of 0.1 across 1080 pixels; 0.6f is inexact, hence the tolerance.
    EXPECT_NEAR(input_.touches()[0].delta.x, 108, 1e-3f);
    frame({fingerEvent(SDL_FINGERUP, 7, 0.6f, 0.25f)});
    // A lifted finger stays listed for the frame in which it ends.
    EXPECT_EQ(input_.touches()[0].phase, Touch::Phase::Ended);
}

}  // namespace
}  // namespace platform
