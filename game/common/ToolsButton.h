#pragma once
// A developer's toggle for the grey-scale view: a "Grayscale" button on the debug interface.
#include "platform/core/Component.h"

namespace Vantorel {

class GrayScalePost;

class ToolsButton final : public platform::Component {
  public:
    PLATFORM_TYPE()

    static constexpr const char* kLabel = "Grayscale";

    void DestroyComponents();
    GrayScalePost* grayScale() const { return _grayScale.get(); }

    void start() override;
    void onDestroy() override;

  private:
    void DrawDebug();

    platform::Ref<GrayScalePost> _grayScale;
};

}  // namespace Vantorel
