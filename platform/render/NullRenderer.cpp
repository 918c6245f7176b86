// The headless backend: builds every frame like the GL backend (so the same game code runs and
// the frame can be inspected), or none when nobody reads them, and draws nothing.
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace platform::render {
namespace {

class NullRenderer final : public Renderer {
  public:
    NullRenderer(IVec2 size, NullFrames frames) : size_(size), frames_(frames) {}

    // It draws nothing, so images may come without their pixels.
    TextureId createTexture(int width, int height, const uint8_t*) override {
        if (width <= 0 || height <= 0) {
            logf("createTexture: bad image {} x {}", width, height);
            return 0;
        }
        live_.insert(++lastId_);
        return lastId_;
    }
    void destroyTexture(TextureId id) override { live_.erase(id); }
    bool screenshot(const std::filesystem::path& file) override {
        logf("Screenshot {}: the headless renderer draws no image", file.string());
        return false;
    }
    IVec2 outputSize() const override { return size_; }
    bool drawsPixels() const override { return false; }
    bool buildsFrames() const override { return frames_ == NullFrames::Built; }

  protected:
    void execute(const Frame&) override {}

  private:
    IVec2 size_;
    NullFrames frames_;
    TextureId lastId_ = 0;
    std::unordered_set<TextureId> live_;
};

}  // namespace

std::unique_ptr<Renderer> makeNullRenderer(IVec2 size, NullFrames frames) {
    return std::make_unique<NullRenderer>(size, frames);
}

}  // namespace platform::render
