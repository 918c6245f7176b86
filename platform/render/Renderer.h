#pragma once
// The renderer: a subsystem that each frame draws every enabled camera's view of the active mesh
// renderers, particles and trails (with the cameras' post effects), then the interface's draw
// list. Two backends share the frame building: OpenGL (a window) and null (headless, which may
// skip it).
//
//   auto window = Window::open({});
//   auto& renderer = world.addSubsystem(window ? makeGlRenderer(*window) : makeNullRenderer());
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/DecodedImage.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Subsystem.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/UiDrawList.h"

namespace platform::render {

class Camera;
class PostEffect;
class Window;
class FrameBuilder;

class Renderer : public Subsystem {
  public:
    Renderer();
    ~Renderer() override;

    // Interface textures (RGBA, 8 bits per channel, rows from the top). Bad input is logged and
    // gives 0, the plain white texture.
    virtual TextureId createTexture(int width, int height, const uint8_t* rgba) = 0;
    virtual void destroyTexture(TextureId id) = 0;
    // Writes the last drawn frame as a PNG; false (logged) when it cannot.
    virtual bool screenshot(const std::filesystem::path& file) = 0;
    // A frame drawn straight into a window is gone once the window shows it. Screenshots taken
    // after that (between frames, as a script takes them) need each frame kept in an image of
    // its own, at the cost of a copy a frame; off at first.
    virtual void keepFrameImages(bool /*keep*/) {}
    virtual IVec2 outputSize() const = 0;
    virtual int refreshRate() const { return 60; }
    // False for a renderer that draws nothing: its textures need no pixels.
    virtual bool drawsPixels() const { return true; }
    // False for a renderer whose frames nobody reads (a headless game): it skips the walk over
    // the world, the culling and the batching, and asks for no interface draw list. Post
    // effects then do not run either; they only change the image.
    virtual bool buildsFrames() const { return true; }

    // Where the interface's triangles come from; asked once per frame after the cameras drew.
    void setUiSource(std::function<const UiDrawList*()> source) { uiSource_ = std::move(source); }
    // Where the pixels of material textures come from (the asset layer decodes the files);
    // asked once for each texture file. Without one every texture is plain white.
    using ImageSource = std::function<std::optional<DecodedImage>(const std::string& file)>;
    void setImageSource(ImageSource source) { imageSource_ = std::move(source); }
    // Drawn over the interface: the developer panel.
    void setOverlaySource(std::function<const UiDrawList*()> source) {
        overlaySource_ = std::move(source);
    }

    // Draws a camera outside its regular turn (see Camera::render).
    void renderCamera(Camera& camera);

    const FrameStats& stats() const { return stats_; }
    const Frame& lastFrame() const { return frame_; }

    void beginFrame(World& world) override;
    void render(World& world) override;

  protected:
    virtual void execute(const Frame& frame) = 0;
    std::optional<DecodedImage> image(const std::string& file) const {
        return imageSource_ ? imageSource_(file) : std::nullopt;
    }

  private:
    friend class PostEffectContext;
    void drawWithEffects(Camera& camera);
    void addBlit(const Material& material);
    void countStats();
    Frame frame_;
    FrameStats stats_;
    std::unique_ptr<FrameBuilder> builder_;
    std::vector<Ref<Camera>> onDemand_;
    std::vector<PostEffect*> effects_;  // scratch of drawWithEffects, kept between frames
    std::function<const UiDrawList*()> uiSource_;
    std::function<const UiDrawList*()> overlaySource_;
    ImageSource imageSource_;
    bool building_ = false;
};

// Headless. Tests inspect the frames it builds; a headless game asks for none.
enum class NullFrames { Built, Skipped };
std::unique_ptr<Renderer> makeNullRenderer(IVec2 size = {540, 1170},
                                           NullFrames frames = NullFrames::Built);
// Null (and logged) when the window has no usable OpenGL 3.3 context.
std::unique_ptr<Renderer> makeGlRenderer(Window& window);

}  // namespace platform::render
