/*
 * Turns a press in the zone, the keyboard or a scripted vector into one steering vector. The
 * pointer handlers share pointer_: a press claims it, drags and releases of other pointers are
 * ignored, and release or disabling sets it back to -1. While it is claimed, follow derives both
 * touch_ and the knob's position from one clamped offset, so the two agree. direction stores
 * nothing and picks its source anew at each call.
 */
#include "platform/ui/TouchJoystick.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace platform::ui {

namespace {
Vec2 clampLength(Vec2 v, float maxLength) {
    // With maxLength 1, (3, 4) has length 5 and becomes (0.6, 0.8). Shorter vectors pass
    // unchanged.
    const float len = glm::length(v);
    return len > maxLength && len > 0 ? v * (maxLength / len) : v;
}
}  // namespace

const TypeInfo& TouchJoystick::type() {
    static const TypeInfo info = makeType<TouchJoystick, Component>(
        "TouchJoystick",
        {field("base", &TouchJoystick::base_), field("knob", &TouchJoystick::knob_),
         field("radius", &TouchJoystick::radius_), field("keyboard", &TouchJoystick::keyboard_)});
    return info;
}

void TouchJoystick::start() {
    showBase(false);
}

void TouchJoystick::setRadius(float r) {
    // follow divides by radius_, so zero must not get in; the old radius stays.
    if (r <= 0) {
        logf("TouchJoystick {}: radius {} must be positive", gameObject().path(), r);
        return;
    }
    radius_ = r;
}

void TouchJoystick::setParts(RectTransform* base, RectTransform* knob) {
    base_ = base;
    knob_ = knob;
    showBase(pointer_ >= 0);
}

Vec2 TouchJoystick::direction() const {
    if (!isActiveAndEnabled()) return {0, 0};
    if (const Input* input = world().service<Input>()) {
        if (const auto scripted = input->scriptedJoystick()) return clampLength(*scripted, 1);
    }
    // A finger resting at the centre gives zero and still keeps the keys out.
    if (pointer_ >= 0) return touch_;
    return keyboard_ ? keyDirection() : Vec2(0, 0);
}

Vec2 TouchJoystick::keyDirection() const {
    const Input* input = world().service<Input>();
    if (!input) return {0, 0};
    auto held = [&](Key a, Key b) { return input->key(a) || input->key(b); };
    const Vec2 v{float(held(Key::D, Key::Right)) - float(held(Key::A, Key::Left)),
                 float(held(Key::W, Key::Up)) - float(held(Key::S, Key::Down))};
    // Opposite keys cancel to zero, which has no direction to normalize. D with W gives (1, 1),
    // scaled to about (0.71, 0.71) so diagonals are no faster.
    return v == Vec2(0, 0) ? v : glm::normalize(v);
}

void TouchJoystick::showBase(bool shown) {
    if (RectTransform* b = base_.get()) b->gameObject().setActive(shown);
}

void TouchJoystick::onPointerDown(const PointerEvent& e) {
    if (pointer_ >= 0) return;  // one finger steers at a time
    UiSystem* ui = UiSystem::current();
    RectTransform* base = base_.get();
    const auto* zone = getComponent<RectTransform>();
    // Each check comes before pointer_ is claimed, so a press that fails one leaves the joystick
    // free for the next.
    if (!ui || !base || !zone || !base->parentRect()) return;
    const auto local = ui->screenToLocal(*base->parentRect(), e.position);
    if (!local) return;
    pointer_ = e.pointerId;
    base->setPivotPositionInParent(*local);
    showBase(true);
    // Comes after the base has moved, because the offset is measured from the base's centre.
    follow(e.position);
}

void TouchJoystick::onDrag(const PointerEvent& e) {
    if (e.pointerId == pointer_) follow(e.position);
}

void TouchJoystick::onPointerUp(const PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    pointer_ = -1;
    // touchDirection returns this without looking at pointer_, so it has to be cleared too.
    touch_ = {0, 0};
    if (RectTransform* knob = knob_.get()) knob->setAnchoredPosition({0, 0});
    showBase(false);
}

void TouchJoystick::follow(Vec2 screen) {
    UiSystem* ui = UiSystem::current();
    RectTransform* base = base_.get();
    if (!ui || !base) return;
    const auto local = ui->screenToLocal(*base, screen);
    if (!local) return;
    // With radius 120, a finger 60 to the right gives touch_ (0.5, 0); at 200 the offset stops at
    // 120 and touch_ at (1, 0).
    const Vec2 offset = clampLength(*local - base->rect().center(), radius_);
    touch_ = offset / radius_;
    if (RectTransform* knob = knob_.get()) knob->setAnchoredPosition(offset);
}

void TouchJoystick::onDisable() {
    // Forgets a finger still down: its later drags no longer match, and it steers again only after
    // a new press.
    pointer_ = -1;
    touch_ = {0, 0};
    showBase(false);
}

}  // namespace platform::ui
