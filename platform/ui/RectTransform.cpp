/*
 * Computes a rectangle's size and place from its parent's, and records what changed for the
 * layout. A setter that alters a value moves the Transform and calls touch(), which raises the
 * world's generation count and notes the object's id. Sizes are cached against that count, so one
 * raise makes every rectangle of the world work out its size again when next asked, climbing to
 * its parents as needed. The noted ids stay until forgetTouches().
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace platform::ui {

namespace {
// Each world counts its own, so one world's interface never makes another's lay out again.
struct Generation {
    // Starts above the 0 in a new Cache, so a rectangle's first lookup does not take the empty
    // cache for a valid one.
    uint64_t value = 1;
    // The objects of the components that changed, sorted when asked; the storage is kept, so
    // steady play allocates nothing here.
    std::vector<uint64_t> touched;
    bool sorted = true;
};
}  // namespace

const TypeInfo& RectTransform::type() {
    static const TypeInfo info = makeType<RectTransform, Component>(
        "RectTransform",
        {property("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin),
         property("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax),
         property("pivot", &RectTransform::pivot, &RectTransform::setPivot),
         property("anchoredPosition", &RectTransform::anchoredPosition,
                  &RectTransform::setAnchoredPosition),
         property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta)});
    return info;
}

uint64_t RectTransform::generation(World& world) {
    return worldState<Generation>(world).value;
}
void RectTransform::touch(const Component& changed) {
    Generation& g = worldState<Generation>(changed.world());
    ++g.value;
    const uint64_t id = changed.gameObject().id().packed();
    if (!g.touched.empty() && g.touched.back() == id) return;
    // Holds while ids arrive in strictly rising order, which also rules out duplicates: 3, 5 stays
    // sorted, a following 4 or 3 does not, and touchedObjects() then sorts and drops repeats.
    g.sorted = g.touched.empty() || (g.sorted && g.touched.back() < id);
    g.touched.push_back(id);
}
void RectTransform::forgetSizes(World& world) {
    ++worldState<Generation>(world).value;
}
// The span views the kept vector, so the next touch() or forgetTouches() may invalidate it.
std::span<const uint64_t> RectTransform::touchedObjects(World& world) {
    Generation& g = worldState<Generation>(world);
    if (!g.sorted) {
        std::sort(g.touched.begin(), g.touched.end());
        g.touched.erase(std::unique(g.touched.begin(), g.touched.end()), g.touched.end());
        g.sorted = true;
    }
    return g.touched;
}
void RectTransform::forgetTouches(World& world) {
    Generation& g = worldState<Generation>(world);
    g.touched.clear();
    g.sorted = true;
}

// Placing needs the parent's rectangle and this one's fields but not its own cached size, which
// stays old until touch() raises the count.
void RectTransform::changed() {
    applyToTransform();
    touch(*this);
}

void RectTransform::setAnchorMin(Vec2 v) {
    if (anchorMin_ == v) return;
    anchorMin_ = v;
    changed();
}
void RectTransform::setAnchorMax(Vec2 v) {
    if (anchorMax_ == v) return;
    anchorMax_ = v;
    changed();
}
void RectTransform::setPivot(Vec2 v) {
    if (pivot_ == v) return;
    pivot_ = v;
    changed();
}
void RectTransform::setAnchoredPosition(Vec2 v) {
    if (anchoredPosition_ == v) return;
    anchoredPosition_ = v;
    changed();
}
void RectTransform::setSizeDelta(Vec2 v) {
    if (sizeDelta_ == v) return;
    sizeDelta_ = v;
    changed();
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* parent = parentRect();
    const float parentSize = parent ? parent->size()[axis] : 0.0f;
    Vec2 d = sizeDelta_;
    // With a parent 400 wide and anchors at 0.25 and 0.75 the span is 200, so a size of 300 gives
    // a delta of 100.
    d[axis] = size - parentSize * (anchorMax_[axis] - anchorMin_[axis]);
    setSizeDelta(d);
}

const RectTransform::Cache& RectTransform::cache() const {
    const Transform* parent = transform().parent();
    if (cache_.generation == generation(world()) && cache_.parent == parent) return cache_;
    // Only the direct parent is asked; if it has no rectangle, this one counts as a top and its
    // size is just the size delta.
    RectTransform* parentRect = parent ? of(parent->gameObject()) : nullptr;
    const Vec2 parentSize = parentRect ? parentRect->size() : Vec2(0);
    cache_ = {generation(world()), parent, parentRect,
              parentSize * (anchorMax_ - anchorMin_) + sizeDelta_};
    return cache_;
}

RectTransform* RectTransform::of(const GameObject& object) {
    return static_cast<RectTransform*>(object.getComponent(type()));
}

RectTransform* RectTransform::parentRect() const {
    return cache().parentRect;
}
Vec2 RectTransform::size() const {
    return cache().size;
}

UiRectF RectTransform::rect() const {
    const Vec2 s = size();
    return {-pivot_ * s, s};
}

void RectTransform::placeInParent(Vec2 offset, Vec2 size) {
    const Vec2 corner{0, 1};
    // Offset (10, 20) and size (100, 40) with a centred pivot give (60, -40): y is negated because
    // the offset runs down while the parent's space runs up.
    const Vec2 position{offset.x + pivot_.x * size.x, -(offset.y + (1 - pivot_.y) * size.y)};
    if (anchorMin_ == corner && anchorMax_ == corner && sizeDelta_ == size &&
        anchoredPosition_ == position)
        return;
    // Written directly rather than through the setters, so one placement raises the count once.
    anchorMin_ = anchorMax_ = corner;
    sizeDelta_ = size;
    anchoredPosition_ = position;
    changed();
}

Vec2 RectTransform::anchorPoint() const {
    const RectTransform* parent = parentRect();
    if (!parent) return {0, 0};
    const UiRectF p = parent->rect();
    // For a parent 200 wide with a centred pivot, anchors 0 and 1 and an own pivot of 0.25 give
    // -100 + 200 * 0.25 = -50.
    return p.min + p.size * glm::mix(anchorMin_, anchorMax_, pivot_);
}

void RectTransform::setPivotPositionInParent(Vec2 local) {
    setAnchoredPosition(local - anchorPoint());
}

void RectTransform::applyToTransform() {
    // At the top of an interface tree the Transform is placed by its owner (the canvas, or a
    // world-space parent), so only rectangles under rectangles are moved.
    if (!parentRect()) return;
    const Vec2 local = anchorPoint() + anchoredPosition_;
    Transform& t = transform();
    const Vec3 current = t.localPosition();
    if (current.x != local.x || current.y != local.y)
        t.setLocalPosition({local.x, local.y, current.z});
}

Vec3 RectTransform::localToWorld(Vec2 local) const {
    return transform().transformPoint({local.x, local.y, 0});
}

Vec2 RectTransform::worldToLocal(Vec3 world) const {
    // Dropping z projects a point off the plane straight along the local z axis.
    const Vec3 l = transform().inverseTransformPoint(world);
    return {l.x, l.y};
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
    const UiRectF r = rect();
    return {localToWorld(r.min), localToWorld({r.min.x, r.max().y}), localToWorld(r.max()),
            localToWorld({r.max().x, r.min.y})};
}

}  // namespace platform::ui
