#pragma once
// A developer's grey-scale view: the camera's picture copied through a grey material, with the
// objects of chosen layers drawn again in colour over it by an overlay camera.
#include <memory>

#include "platform/core/Layers.h"
#include "platform/render/PostEffect.h"

namespace platform::render {
class Camera;
class Material;
class Shader;
}  // namespace platform::render

namespace Vantorel {

class GrayScalePost final : public platform::render::PostEffect {
  public:
    PLATFORM_TYPE()
    GrayScalePost();
    ~GrayScalePost() override;

    bool enableGrayRender = true;

    void Init();
    platform::render::Camera* GetTempCamera();
    platform::render::Material* material() const { return _material.get(); }

    void renderImage(platform::render::PostEffectContext& image) override;

  private:
    platform::render::Shader* _grayShader = nullptr;
    platform::LayerMask _excludedLayer;
    std::unique_ptr<platform::render::Material> _material;
    platform::Ref<platform::GameObject> _tempCamera;
    platform::Ref<platform::render::Camera> _camera;
};

}  // namespace Vantorel
