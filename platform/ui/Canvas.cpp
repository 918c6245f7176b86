/*
 * Maps a canvas onto the screen and tells others when canvases change. fitScreen() derives one
 * scale factor from the screen and the reference resolution, then writes it to the RectTransform
 * and Transform. Setters that affect layout report through RectTransform::touch. A counter shared
 * by all canvases also moves on enabling, disabling, destruction and sort order changes, so a
 * reader can compare it with a remembered value.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

const TypeInfo& Canvas::type() {
    static const TypeInfo info = makeType<Canvas, Component>(
        "Canvas", {property("renderMode", &Canvas::renderMode, &Canvas::setRenderMode),
                   property("referenceResolution", &Canvas::referenceResolution,
                            &Canvas::setReferenceResolution),
                   property("matchWidthOrHeight", &Canvas::matchWidthOrHeight,
                            &Canvas::setMatchWidthOrHeight),
                   property("sortOrder", &Canvas::sortOrder, &Canvas::setSortOrder)});
    return info;
}

namespace {
// Starts at 1, so a reader whose remembered count begins at 0 sees a change on its first
// comparison.
uint64_t& listEditCount() {
    static uint64_t count = 1;
    return count;
}
}  // namespace

uint64_t Canvas::listEdits() {
    return listEditCount();
}

void Canvas::awake() {
    if (!getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
}
void Canvas::onEnable() {
    ++listEditCount();
    RectTransform::touch(*this);
}
void Canvas::onDisable() {
    ++listEditCount();
    RectTransform::touch(*this);
}
// Even a disabled canvas keeps the canvases under it from being top canvases; and a canvas
// destroyed before its first callback never saw onDisable.
Canvas::~Canvas() {
    ++listEditCount();
}

void Canvas::setRenderMode(RenderMode m) {
    renderMode_ = m;
    RectTransform::touch(*this);
}

void Canvas::setReferenceResolution(Vec2 r) {
    // Both sides are divisors in scaleFactorFor, so a bad value leaves the old one in place.
    if (r.x <= 0 || r.y <= 0) {
        logf("Canvas {}: reference resolution must be positive, keeping {}x{}", gameObject().path(),
             referenceResolution_.x, referenceResolution_.y);
        return;
    }
    referenceResolution_ = r;
    RectTransform::touch(*this);
}

void Canvas::setMatchWidthOrHeight(float m) {
    match_ = clamp01(m);
    RectTransform::touch(*this);
}

void Canvas::setSortOrder(int s) {
    sortOrder_ = s;
    // Moves the count even when the order stays the same.
    ++listEditCount();
    RectTransform::touch(*this);
}

float Canvas::scaleFactorFor(Vec2 screen) const {
    // An empty screen must not reach the logarithm: it would yield a zero scale, by which
    // fitScreen divides.
    if (renderMode_ == RenderMode::WorldSpace || screen.x <= 0 || screen.y <= 0) return 1;
    // Blending in log space keeps 2x wider and 2x taller symmetrical.
    const double w = std::log2(double(screen.x / referenceResolution_.x));
    const double h = std::log2(double(screen.y / referenceResolution_.y));
    // Match 0 follows the width and 1 the height. With reference 1920x1080 and screen 3840x1080, w
    // = 1 and h = 0, so match 0.5 gives 2^0.5, about 1.41.
    return float(std::exp2(w + (h - w) * double(match_)));
}

void Canvas::fitScreen(Vec2 screen) {
    if (renderMode_ != RenderMode::ScreenSpace) return;
    scaleFactor_ = scaleFactorFor(screen);
    auto* rect = getComponent<RectTransform>();
    if (!rect) return;
    rect->setAnchorMin({0.5f, 0.5f});
    rect->setAnchorMax({0.5f, 0.5f});
    rect->setPivot({0.5f, 0.5f});
    // In canvas units: screen 3840x2160 at factor 2 gives 1920x1080, which the local scale below
    // enlarges back to the screen.
    rect->setSizeDelta(screen / scaleFactor_);
    Transform& t = transform();
    const Vec3 position{screen.x * 0.5f, screen.y * 0.5f, 0};
    const Vec3 scale{scaleFactor_, scaleFactor_, 1};
    // Writing only on a difference leaves the Transform alone when the screen has not changed.
    if (t.position() != position) t.setPosition(position);
    if (t.localScale() != scale) t.setLocalScale(scale);
}

}  // namespace platform::ui
