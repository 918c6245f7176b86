#pragma once
// Decoded pixels for the renderer to upload: RGBA, 8 bits a channel, the bottom row first (so
// uv (0, 0) is the lower-left corner).
#include <cstdint>
#include <vector>

namespace platform {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

}  // namespace platform
