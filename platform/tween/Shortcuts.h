#pragma once
// Tween shortcuts per property. Each is a template over any target type with the accessors named
// below, so the modules that own those types (core, ui, render, physics) need not be linked here.
// The target must derive from platform::Object: it is the tween's kill target, and the tween is
// dropped when it is destroyed.
//
//   accessors the shortcuts expect                 shortcuts
//   position() / setPosition(Vec3)                 moveTo, pathTo, jumpTo
//   localPosition() / setLocalPosition(Vec3)       moveLocalTo
//   rotation() / setRotation(Quat)                 rotateTo (Euler degrees)
//   localRotation() / setLocalRotation(Quat)       rotateLocalTo
//   localScale() / setLocalScale(Vec3)             scaleTo (uniform or per axis)
//   anchoredPosition() / setAnchoredPosition(Vec2) anchorPosTo, anchorPosXTo, anchorPosYTo
//   color() / setColor(Color)                      colorTo; fadeTo when there is no alpha()
//   alpha() / setAlpha(float)                      fadeTo (canvas groups)
//   value() / setValue(float)                      valueTo (sliders)
//   fillAmount() / setFillAmount(float)            fillTo (images)
//   fieldOfView() / setFieldOfView(float)          fovTo (cameras)
//
// A physics body (or anything moved through a setter) jumps with jump(getter, setter, ...), tied
// to the body with setTarget(body).
#include <initializer_list>
#include <span>

#include "platform/tween/Tween.h"

namespace platform::tween {

namespace detail {

TweenId createEuler(const Object* target, const Vec3& end, float duration, RotateMode mode,
                    Getter get, Setter set);
TweenId createPath(const Object* target, std::span<const Vec3> points, float duration, Getter get,
                   Setter set);
TweenId createJump(const Object* target, const Vec3& end, float power, int jumps, float duration,
                   bool snapping, Getter get, Setter set);

// A tween of one property of T, read and written through member functions.
template <class V, auto Get, auto Set, class T>
Tween property(T& target, const V& end, float duration) {
    return Tween(createValue(
        &target, pack(end), duration,
        [](Object* o) { return pack(V((static_cast<T*>(o)->*Get)())); },
        [](Object* o, const Vec4& v) { (static_cast<T*>(o)->*Set)(unpack<V>(v)); }));
}

// One component of a Vec2 property (the others keep their live values).
template <int Axis, auto Get, auto Set, class T>
Tween vec2Axis(T& target, float end, float duration) {
    return Tween(createValue(
        &target, pack(end), duration,
        [](Object* o) { return pack((static_cast<T*>(o)->*Get)()[Axis]); },
        [](Object* o, const Vec4& v) {
            T* t = static_cast<T*>(o);
            Vec2 p = (t->*Get)();
            p[Axis] = v.x;
            (t->*Set)(p);
        }));
}

template <auto Get, auto Set, class T>
Tween euler(T& target, const Vec3& end, float duration, RotateMode mode) {
    return Tween(createEuler(
        &target, end, duration, mode,
        [](Object* o) { return pack(eulerAngles((static_cast<T*>(o)->*Get)())); },
        [](Object* o, const Vec4& v) { (static_cast<T*>(o)->*Set)(platform::euler(Vec3(v))); }));
}

}  // namespace detail

template <class T>
Tween moveTo(T& target, const Vec3& end, float duration) {
    return detail::property<Vec3, &T::position, &T::setPosition>(target, end, duration);
}

template <class T>
Tween moveLocalTo(T& target, const Vec3& end, float duration) {
    return detail::property<Vec3, &T::localPosition, &T::setLocalPosition>(target, end, duration);
}

// Along straight segments through `points` (world positions), from where the target is when the
// tween starts, at constant speed. `resolution` only matters for curved paths; straight ones
// ignore it.
template <class T>
Tween pathTo(T& target, std::span<const Vec3> points, float duration, int resolution = 10) {
    (void)resolution;
    return Tween(detail::createPath(
        &target, points, duration,
        [](Object* o) { return detail::pack(static_cast<T*>(o)->position()); },
        [](Object* o, const Vec4& v) { static_cast<T*>(o)->setPosition(Vec3(v)); }));
}
template <class T>
Tween pathTo(T& target, std::initializer_list<Vec3> points, float duration, int resolution = 10) {
    return pathTo(target, std::span<const Vec3>(points.begin(), points.size()), duration,
                  resolution);
}

// World rotation to Euler angles (degrees), per axis: Fast turns the shortest way, FullAngle by
// the whole difference (-359.5 turns once clockwise).
template <class T>
Tween rotateTo(T& target, const Vec3& eulerDegrees, float duration,
               RotateMode mode = RotateMode::Fast) {
    return detail::euler<&T::rotation, &T::setRotation>(target, eulerDegrees, duration, mode);
}

template <class T>
Tween rotateLocalTo(T& target, const Vec3& eulerDegrees, float duration,
                    RotateMode mode = RotateMode::Fast) {
    return detail::euler<&T::localRotation, &T::setLocalRotation>(target, eulerDegrees, duration,
                                                                  mode);
}

template <class T>
Tween scaleTo(T& target, const Vec3& end, float duration) {
    return detail::property<Vec3, &T::localScale, &T::setLocalScale>(target, end, duration);
}
template <class T>
Tween scaleTo(T& target, float uniform, float duration) {
    return scaleTo(target, Vec3(uniform), duration);
}

template <class T>
Tween anchorPosTo(T& target, const Vec2& end, float duration) {
    return detail::property<Vec2, &T::anchoredPosition, &T::setAnchoredPosition>(target, end,
                                                                                 duration);
}
template <class T>
Tween anchorPosXTo(T& target, float x, float duration) {
    return detail::vec2Axis<0, &T::anchoredPosition, &T::setAnchoredPosition>(target, x, duration);
}
template <class T>
Tween anchorPosYTo(T& target, float y, float duration) {
    return detail::vec2Axis<1, &T::anchoredPosition, &T::setAnchoredPosition>(target, y, duration);
}

template <class T>
Tween colorTo(T& target, const Color& end, float duration) {
    return detail::property<Color, &T::color, &T::setColor>(target, end, duration);
}

// A canvas group's alpha, or the alpha of a colour (image, text, material).
template <class T>
Tween fadeTo(T& target, float alpha, float duration) {
    if constexpr (requires(T & t) { t.setAlpha(1.0f); }) {
        return detail::property<float, &T::alpha, &T::setAlpha>(target, alpha, duration);
    } else {
        return Tween(detail::createValue(
            &target, detail::pack(alpha), duration,
            [](Object* o) { return detail::pack(static_cast<T*>(o)->color().a); },
            [](Object* o, const Vec4& v) {
                T* t = static_cast<T*>(o);
                Color c = t->color();
                c.a = v.x;
                t->setColor(c);
            }));
    }
}

template <class T>
Tween valueTo(T& target, float end, float duration) {
    return detail::property<float, &T::value, &T::setValue>(target, end, duration);
}

template <class T>
Tween fillTo(T& target, float end, float duration) {
    return detail::property<float, &T::fillAmount, &T::setFillAmount>(target, end, duration);
}

template <class T>
Tween fovTo(T& target, float end, float duration) {
    return detail::property<float, &T::fieldOfView, &T::setFieldOfView>(target, end, duration);
}

// Jumps to `end`: `jumps` hops of height `power` over `duration`, x / z moving linearly and the
// whole jump eased (OutQuad unless setEase says otherwise; a designer curve works too).
// `snapping` rounds the position to whole numbers.
template <class G, class S>
Tween jump(G getter, S setter, const Vec3& end, float power, int jumps, float duration,
           bool snapping = false) {
    return Tween(detail::createJump(
        nullptr, end, power, jumps, duration, snapping,
        [g = std::move(getter)](Object*) { return detail::pack(Vec3(g())); },
        [s = std::move(setter)](Object*, const Vec4& v) { s(Vec3(v)); }));
}

template <class T>
Tween jumpTo(T& target, const Vec3& end, float power, int jumps, float duration,
             bool snapping = false) {
    return Tween(detail::createJump(
        &target, end, power, jumps, duration, snapping,
        [](Object* o) { return detail::pack(static_cast<T*>(o)->position()); },
        [](Object* o, const Vec4& v) { static_cast<T*>(o)->setPosition(Vec3(v)); }));
}

}  // namespace platform::tween
