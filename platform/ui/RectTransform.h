#pragma once
// The rectangle of an interface object, next to its Transform. Anchors (fractions of the parent's
// rectangle), a pivot (a fraction of the own rectangle), the anchored position (pivot relative to
// the anchor point) and the size delta (size beyond the anchors' span). The Transform keeps the
// local scale and the turn in the screen plane (about z); the rectangle sets its local x and y.
// Screen-space canvases use pixels with the origin at the lower-left and y up as world units.
#include <array>
#include <cstdint>
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiMesh.h"

namespace platform::ui {

class RectTransform final : public Component {
  public:
    PLATFORM_TYPE()

    Vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vec2 v);
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vec2 v);
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 v);
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vec2 v);
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 v);
    // Sets the size delta so that the rectangle has this size along the axis (0 x, 1 y).
    void setSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in its own local space: the pivot is at the origin.
    UiRectF rect() const;
    Vec2 size() const;
    // The nearest ancestor's rectangle, or null at the top of an interface tree.
    RectTransform* parentRect() const;
    // The object's rectangle, found through the type table rather than by a cast on each
    // component (the layout asks for it of every object, every pass).
    static RectTransform* of(const GameObject& object);

    // Corners in world space: lower-left, upper-left, upper-right, lower-right.
    std::array<Vec3, 4> worldCorners() const;
    Vec3 localToWorld(Vec2 local) const;
    Vec2 worldToLocal(Vec3 world) const;

    // Layout groups: anchors at the parent's upper-left corner, the rectangle's upper-left corner
    // at `offset` (x right, y down) with this size.
    void placeInParent(Vec2 offset, Vec2 size);
    // Moves the pivot to a point of the parent's local space (a joystick base under a finger).
    void setPivotPositionInParent(Vec2 local);

    // Puts the Transform where anchors and anchored position say (the layout pass and every
    // setter do this; children follow in the next layout pass or an immediate rebuild).
    void applyToTransform();

    // Any change of any rectangle or layout setting in a world: sizes kept by rectangles are
    // asked again. A change by a component also marks its object, so the layout pass lays out
    // again only what the marked objects can reach.
    static uint64_t generation(World& world);
    static void touch(const Component& changed);
    static void forgetSizes(World& world);
    // The ids of the objects marked since the last forgetTouches (sorted, each once).
    static std::span<const uint64_t> touchedObjects(World& world);
    static void forgetTouches(World& world);

    void onEnable() override { touch(*this); }
    void onDisable() override { touch(*this); }

  private:
    void changed();
    // Where the anchors put the pivot before the anchored position, in the parent's space.
    Vec2 anchorPoint() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0, 0};
    Vec2 sizeDelta_{100, 100};

    // Sizes and the parent's rectangle are asked for often (layout, hits, drawing); they hold
    // until any rectangle changes or this one moves to another parent.
    struct Cache {
        uint64_t generation = 0;
        const Transform* parent = nullptr;
        RectTransform* parentRect = nullptr;
        Vec2 size{0, 0};
    };
    const Cache& cache() const;
    mutable Cache cache_;
};

}  // namespace platform::ui
