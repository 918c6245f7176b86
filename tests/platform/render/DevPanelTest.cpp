// The developer panel and its debug buttons, headless: the pointer presses them like a finger.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/DevPanel.h"
#include "platform/render/Renderer.h"

namespace platform::render {
namespace {

// A world with input, panel and null renderer, and one button that the onDraw handler asks for
// whether or not the panel is open.
class DevPanelTest : public ::testing::Test {
  protected:
    DevPanelTest()
        : input_(world_.addSubsystem(std::make_unique<Input>())),
          panel_(world_.addSubsystem(std::make_unique<DevPanel>())),
          renderer_(world_.addSubsystem(makeNullRenderer())) {
        panel_.onDraw.subscribe([this] {
            // Covers x 10 to 60 and y 150 to 180, so (30, 165) is inside and (100, 165) outside.
            if (panel_.button({10, 150, 50, 30}, "Grayscale")) ++presses_;
        });
    }
    // Queues the pointer's state and runs one frame, so each call is one frame of a gesture.
    void pointer(Vec2 at, bool held) {
        input_.queuePointer(at, held);
        world_.step(1);
    }
    // Declared first, because the references below are bound to subsystems added to it.
    World world_;
    Input& input_;
    DevPanel& panel_;
    Renderer& renderer_;
    int presses_ = 0;
};

TEST_F(DevPanelTest, AButtonIsPressedByATapInsideItsRectangleOnly) {
    pointer({30, 165}, false);
    pointer({30, 165}, true);
    EXPECT_EQ(presses_, 0) << "a press counts when the finger lifts";
    pointer({30, 165}, false);
    EXPECT_EQ(presses_, 1);
    pointer({30, 165}, false);
    EXPECT_EQ(presses_, 1) << "once";
    pointer({100, 165}, true);
    pointer({100, 165}, false);
    EXPECT_EQ(presses_, 1) << "outside the rectangle";
}

TEST_F(DevPanelTest, F1ShowsThePanelOverTheInterface) {
    world_.step(1);
    // The fixture's button is drawn even now, so the closed count is a baseline to exceed, not
    // zero.
    const size_t closed = renderer_.lastFrame().overlay->vertices.size();
    input_.queueKey(Key::F1, true);
    world_.step(2);  // a window that sizes itself shows from its second frame
    EXPECT_TRUE(panel_.visible());
    EXPECT_GT(renderer_.lastFrame().overlay->vertices.size(), closed);
    // The key has to go up before it can count as pressed again; both events are taken in by one
    // frame.
    input_.queueKey(Key::F1, false);
    input_.queueKey(Key::F1, true);
    world_.step(1);
    EXPECT_FALSE(panel_.visible());
}

TEST_F(DevPanelTest, ButtonOutsideTheDrawingIsLoggedAndFalse) {
    LogCapture log;
    EXPECT_FALSE(panel_.button({0, 0, 10, 10}, "Early"));
    EXPECT_TRUE(log.contains("DevPanel::button \"Early\" outside the debug interface's drawing"));
}

// As the game's tools button does: a button shown only while the panel is open. Closed, nothing
// is drawn; opened, its button takes presses from the first frames.
TEST(DevPanelButtons, AButtonShownOnlyWithThePanelOpenDrawsNothingUntilThenAndPresses) {
    // Built without the fixture, whose button would put vertices in the overlay while the panel is
    // closed.
    World world;
    Input& input = world.addSubsystem(std::make_unique<Input>());
    DevPanel& panel = world.addSubsystem(std::make_unique<DevPanel>());
    Renderer& renderer = world.addSubsystem(makeNullRenderer());
    int presses = 0;
    panel.onDraw.subscribe([&] {
        // The && keeps button() from being called while the panel is closed, so the overlay stays
        // empty.
        if (panel.visible() && panel.button({400, 900, 100, 60}, "Gray")) ++presses;
    });
    world.step(3);
    ASSERT_NE(renderer.lastFrame().overlay, nullptr);
    EXPECT_TRUE(renderer.lastFrame().overlay->vertices.empty());

    input.queueKey(Key::F1, true);
    world.step(2);
    input.queueKey(Key::F1, false);
    ASSERT_TRUE(panel.visible());
    EXPECT_FALSE(renderer.lastFrame().overlay->vertices.empty());
    // Over the button, pressed, lifted: one press, counted when the pointer lifts.
    for (const bool held : {false, true, false}) {
        input.queuePointer({450, 930}, held);
        world.step(1);
    }
    EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace platform::render
