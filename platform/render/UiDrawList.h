#pragma once
// What the interface toolkit hands the renderer each frame: textured, coloured triangles in
// screen pixels (origin top-left), grouped in batches by texture and clip rectangle, drawn in
// order after the 3D cameras (and before overlays of higher canvas sort order).
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace platform::render {

class Material;

using TextureId = uint32_t;  // 0 = plain white

struct UiVertex {
    Vec2 position;  // pixels
    Vec2 uv;
    Color color;
};

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct UiBatch {
    TextureId texture = 0;
    bool distanceField = false;  // the texture is a distance-field font atlas (alpha in .a)
    UiRect clip{};               // width 0: no clipping
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    // Drawn with this material's texture file (repeating) instead of `texture`, when set.
    const Material* material = nullptr;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;
    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

}  // namespace platform::render
