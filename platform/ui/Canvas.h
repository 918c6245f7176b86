#pragma once
// The top of an interface tree. A screen-space canvas covers the screen and scales its reference
// resolution to it (blending between matching width and height); a world-space canvas is placed
// in the 3D scene by its Transform. Higher sort orders draw later and are hit first. A canvas
// under another canvas is drawn as part of it, in tree order (its own sort order is not used).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform::ui {

enum class RenderMode { ScreenSpace, WorldSpace };

class Canvas final : public Component {
  public:
    PLATFORM_TYPE()
    ~Canvas() override;

    RenderMode renderMode() const { return renderMode_; }
    void setRenderMode(RenderMode m);
    Vec2 referenceResolution() const { return referenceResolution_; }
    void setReferenceResolution(Vec2 r);
    // 0 matches the width, 1 the height.
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float m);
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int s);

    // Screen pixels per canvas unit for this screen size (1 for world-space canvases).
    float scaleFactorFor(Vec2 screenSize) const;
    float scaleFactor() const { return scaleFactor_; }
    // A screen-space canvas places its rectangle over the screen (pixels, origin lower-left).
    void fitScreen(Vec2 screenSize);

    // Counts, over every world, the canvases that came or went (enabled, disabled, activated,
    // deactivated, destroyed) and the sort order changes: with the moves of objects in the tree,
    // all that changes the list of top canvases in drawing order.
    static uint64_t listEdits();

    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    RenderMode renderMode_ = RenderMode::ScreenSpace;
    Vec2 referenceResolution_{1080, 1920};
    float match_ = 0.5f;
    int sortOrder_ = 0;
    float scaleFactor_ = 1;
};

}  // namespace platform::ui

template <>
struct platform::EnumNames<platform::ui::RenderMode> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 2> names{
        {{"ScreenSpace", 0}, {"WorldSpace", 1}}};
};
