#pragma once
// The bot's finger on the interface: taps and drags at the screen rectangles the interface lays
// out, played one pointer event a frame into the input queue, as a person's touch arrives.
#include <deque>
#include <optional>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace platform {
class GameObject;
}

namespace Vantorel {

class InventorySystem;

class BotHands {
  public:
    // A gesture is under way: the bot waits for it before it looks at the interface again.
    bool busy() const { return !_steps.empty(); }
    // Queues the next frame of the gesture under way.
    void play(platform::Input& input);

    void tap(platform::Vec2 at);
    // Pressed at `from`, moved to `to` over `frames` frames, held there still for `holdFrames`
    // and lifted.
    void drag(platform::Vec2 from, platform::Vec2 to, int frames, int holdFrames = 0);
    // Lets the interface settle (tweens, fades) before the next look.
    void wait(int frames);

    // An object's interface rectangle on screen (x, y of the top-left corner, width, height);
    // none while it is hidden.
    static std::optional<platform::Vec4> rectOf(platform::GameObject& object);
    // The centre of an object's interface rectangle on screen; none while it is hidden.
    static std::optional<platform::Vec2> centreOf(platform::GameObject& object);
    // The centre of a cell of an inventory's grid on screen (row 0 at the bottom).
    static std::optional<platform::Vec2> cellOnScreen(const InventorySystem& inventory,
                                                      platform::IVec2 cell);

  private:
    std::deque<std::optional<platform::InputEvent>> _steps;  // none: a frame without input
};

}  // namespace Vantorel
