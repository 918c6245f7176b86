#pragma once
// Clips the drawing and the pointer hits of everything below it to its rectangle (a scroll
// view's viewport).
#include "platform/core/Component.h"

namespace platform::ui {

class RectMask final : public Component {
  public:
    PLATFORM_TYPE()
};

}  // namespace platform::ui
