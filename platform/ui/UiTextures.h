#pragma once
// Textures the interface draws with. Atlases keep their pixels on the CPU and are uploaded on first
// use through a TextureHost, which the renderer answers; headless runs use NullTextureHost.
// Texture coordinates: (0, 0) is the first pixel of the first row handed to createTexture.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/render/UiDrawList.h"

namespace platform::ui {

using render::TextureId;

class TextureHost {
  public:
    virtual ~TextureHost() = default;
    // `rgba` is null for a host that draws nothing (see needsPixels).
    virtual TextureId createTexture(int width, int height, const uint8_t* rgba) = 0;
    // A host that draws nothing takes ids without pixels, so atlases are never painted for it.
    virtual bool needsPixels() const { return true; }
};

// Hands out fresh ids and keeps nothing: layout, events and draw lists work without a GPU.
class NullTextureHost final : public TextureHost {
  public:
    TextureId createTexture(int, int, const uint8_t*) override { return ++last_; }
    bool needsPixels() const override { return false; }

  private:
    TextureId last_ = 0;
};

// Pixels in RGBA8, uploaded once per host. A texture made with a painter gets its pixels when
// they are first asked for: a headless run lays text out and never paints the atlases.
class UiTexture {
  public:
    using Painter = std::function<void(UiTexture&)>;

    UiTexture(int width, int height, bool distanceField, Painter painter = {})
        : width_(width),
          height_(height),
          distanceField_(distanceField),
          painter_(std::move(painter)) {
        if (!painter_) rgba_.assign(byteSize(), 0);
    }
    int width() const { return width_; }
    int height() const { return height_; }
    bool distanceField() const { return distanceField_; }
    uint8_t* pixel(int x, int y) {
        paint();
        return &rgba_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    }
    const std::vector<uint8_t>& rgba() const {
        paint();
        return rgba_;
    }
    size_t byteSize() const { return size_t(width_) * size_t(height_) * 4; }

    TextureId idFor(TextureHost& host) const {
        if (host_ != &host) {
            id_ = host.createTexture(width_, height_, host.needsPixels() ? rgba().data() : nullptr);
            host_ = &host;
        }
        return id_;
    }

  private:
    void paint() const {
        if (!painter_) return;
        const Painter p = std::move(painter_);
        painter_ = nullptr;
        rgba_.assign(byteSize(), 0);
        p(const_cast<UiTexture&>(*this));
    }

    int width_, height_;
    bool distanceField_;
    mutable Painter painter_;
    mutable std::vector<uint8_t> rgba_;
    mutable TextureHost* host_ = nullptr;
    mutable TextureId id_ = 0;
};

}  // namespace platform::ui
