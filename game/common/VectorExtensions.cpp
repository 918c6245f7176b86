/*
 * Rotates a 2D vector with the standard rotation matrix, keeping its length: (1, 0) by 90 degrees
 * becomes about (0, 1).
 */
#include "game/common/VectorExtensions.h"

#include <cmath>

namespace Vantorel {

platform::Vec2 VectorExtensions::Rotate(platform::Vec2 v, float degrees) {
    const double t = double(degrees) * 3.14159265358979323846 / 180.0;
    const float c = float(std::cos(t)), s = float(std::sin(t));
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace Vantorel
