#pragma once
// Turns SDL events into engine input: keys, the mouse as the finger (the primary button is the
// pointer's hold; SDL reports the first real touch as the mouse too), and every touch.
// Positions are pixels from the top-left of the drawable.
#include "platform/core/Math.h"

union SDL_Event;

namespace platform {

class Input;

class SdlInput {
  public:
    explicit SdlInput(Input& input) : input_(input) {}
    // Window points to drawable pixels (above 1 on high-DPI screens), and the drawable size,
    // which touch positions (0..1 in SDL) are scaled by.
    void setPixelScale(Vec2 pointsToPixels, Vec2 drawablePixels) {
        scale_ = pointsToPixels;
        drawable_ = drawablePixels;
    }
    // True when the event was input and was queued.
    bool handle(const SDL_Event& event);

  private:
    void mouse(Vec2 points, bool held);
    Input& input_;
    Vec2 scale_{1, 1};
    Vec2 drawable_{1, 1};
};

}  // namespace platform
