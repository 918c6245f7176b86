#pragma once
// A post effect sits on a camera's object; after that camera has drawn, each enabled effect gets
// the image: it can copy it through a material and draw other cameras over it.
//
//   void renderImage(PostEffectContext& image) override {
//       image.blit(*grayMaterial_);           // the picture so far, in grey
//       image.renderCamera(*overlayCamera_);  // chosen layers again, in colour, no clearing
//   }
#include "platform/core/Component.h"

namespace platform::render {

class Camera;
class Material;
class Renderer;

class PostEffectContext {
  public:
    PostEffectContext(Renderer& renderer, Camera& camera) : renderer_(renderer), camera_(camera) {}
    Camera& camera() const { return camera_; }
    // Replaces the image drawn so far by its copy through `material`.
    void blit(const Material& material);
    // Draws `camera` into the image now, with its own clear flags.
    void renderCamera(Camera& camera);

  private:
    Renderer& renderer_;
    Camera& camera_;
};

class PostEffect : public Component {
  public:
    PLATFORM_TYPE()
    virtual void renderImage(PostEffectContext& image) = 0;
};

}  // namespace platform::render
