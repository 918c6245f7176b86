#pragma once
// Textures the interface draws with. Atlases keep their pixels on the CPU and are uploaded on first
// use through a TextureHost, which the renderer answers; headless runs use NullTextureHost.
// Texture coordinates: (0, 0) is the first pixel of the first row handed to createTexture.
#include <cstdint>
#include <vector>

#include "platform/render/UiDrawList.h"

namespace platform::ui {

using render::TextureId;

class TextureHost {
  public:
    virtual ~TextureHost() = default;
    virtual TextureId createTexture(int width, int height, const uint8_t* rgba) = 0;
};

// Hands out fresh ids and keeps nothing: layout, events and draw lists work without a GPU.
class NullTextureHost final : public TextureHost {
  public:
    TextureId createTexture(int, int, const uint8_t*) override { return ++last_; }

  private:
    TextureId last_ = 0;
};

// Pixels in RGBA8, uploaded once per host.
class UiTexture {
  public:
    UiTexture(int width, int height, bool distanceField)
        : width_(width),
          height_(height),
          distanceField_(distanceField),
          rgba_(size_t(width) * size_t(height) * 4, 0) {}
    int width() const { return width_; }
    int height() const { return height_; }
    bool distanceField() const { return distanceField_; }
    uint8_t* pixel(int x, int y) { return &rgba_[(size_t(y) * size_t(width_) + size_t(x)) * 4]; }
    const std::vector<uint8_t>& rgba() const { return rgba_; }

    TextureId idFor(TextureHost& host) const {
        if (host_ != &host) {
            id_ = host.createTexture(width_, height_, rgba_.data());
            host_ = &host;
        }
        return id_;
    }

  private:
    int width_, height_;
    bool distanceField_;
    std::vector<uint8_t> rgba_;
    mutable TextureHost* host_ = nullptr;
    mutable TextureId id_ = 0;
};

}  // namespace platform::ui
