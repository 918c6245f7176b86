#pragma once
// The interface subsystem: finds the canvases of the world, runs the layout pass when something
// changed, turns the pointer (mouse or first touch) and further touches into pointer
// notifications, and builds the draw list for the renderer. Everything but drawing runs headless.
// Add it after Input (its beginFrame reads this frame's input) and before the renderer.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Subsystem.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/UiTextures.h"

namespace platform {
class GameObject;
class Input;
}  // namespace platform

namespace platform::ui {

class Canvas;
class Graphic;
class RectTransform;

class UiSystem final : public Subsystem {
  public:
    UiSystem();
    ~UiSystem() override;

    // The current world's interface system, or null.
    static UiSystem* current();

    void setScreenSize(Vec2 pixels);
    Vec2 screenSize() const;
    // Where atlases are uploaded; null uses a headless host that only hands out ids.
    void setTextureHost(TextureHost* host);
    // The 3D camera's world-to-clip matrix, for world-space canvases.
    void setWorldCamera(const Mat4& viewProjection);
    void setDragThreshold(float pixels);

    // The layout is brought up to date here, before the pointer's events, and again when the
    // draw list or a screen rectangle is asked for between frames; a headless frame, which
    // draws nothing, lays out once.
    void beginFrame(World& world) override;

    // Runs the layout pass if anything changed since the last one.
    void updateLayout(World& world);
    // Laid out and built when asked for (by a renderer that draws), and rebuilt only when
    // something visible changed: a headless run never builds it.
    const render::UiDrawList& drawList();

    // Elements under a screen point (pixels, top-left origin) that take hits, topmost first.
    std::vector<Graphic*> raycast(World& world, Vec2 screenPoint);
    bool isPointerOverInterface(int pointerId = 0) const;

    // Screen point <-> a rectangle's local space (through the world camera on world-space
    // canvases); none when the rectangle is on no canvas or the ray misses its plane.
    std::optional<Vec2> screenToLocal(const RectTransform& rect, Vec2 screenPoint) const;
    std::optional<Vec2> localToScreen(const RectTransform& rect, Vec2 local) const;
    // The centre of an object's rectangle on screen (for tapping named objects).
    std::optional<Vec2> screenPointOf(GameObject& object) const;
    // The screen rectangle around an active object's (possibly turned) rectangle: x, y of its
    // top-left corner, width and height, in pixels from the top-left of the screen.
    std::optional<Vec4> screenRectOf(GameObject& object) const;

    // How often the layout ran, how many canvases it laid out in all, and how often the draw
    // list was rebuilt (for tests and benchmarks).
    int layoutRuns() const;
    int canvasLayouts() const;
    int drawListBuilds() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
