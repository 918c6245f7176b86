#pragma once
#include "platform/core/Math.h"

namespace Vantorel {

class VectorExtensions {
public:
    // Turns x towards y by `degrees` about the axis out of the plane.
    static platform::Vec2 Rotate(platform::Vec2 v, float degrees);
};

}  // namespace Vantorel
