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

// How each shortcut reads and writes its property. Calls by name (not member pointers), so
// overloaded setters and by-value or by-reference parameters all work.
struct PositionAccess {
    static Vec3 get(const auto& t) { return t.position(); }
    static void set(auto& t, const Vec3& v) { t.setPosition(v); }
};
struct LocalPositionAccess {
    static Vec3 get(const auto& t) { return t.localPosition(); }
    static void set(auto& t, const Vec3& v) { t.setLocalPosition(v); }
};
struct RotationAccess {
    static Quat get(const auto& t) { return t.rotation(); }
    static void set(auto& t, const Quat& q) { t.setRotation(q); }
};
struct LocalRotationAccess {
    static Quat get(const auto& t) { return t.localRotation(); }
    static void set(auto& t, const Quat& q) { t.setLocalRotation(q); }
};
struct ScaleAccess {
    static Vec3 get(const auto& t) { return t.localScale(); }
    static void set(auto& t, const Vec3& v) { t.setLocalScale(v); }
};
struct AnchoredAccess {
    static Vec2 get(const auto& t) { return t.anchoredPosition(); }
    static void set(auto& t, const Vec2& v) { t.setAnchoredPosition(v); }
};
template <int Axis>
struct AnchoredAxisAccess {
    static float get(const auto& t) { return t.anchoredPosition()[Axis]; }
    static void set(auto& t, float v) {
        Vec2 p = t.anchoredPosition();
        p[Axis] = v;
        t.setAnchoredPosition(p);
    }
};
struct ColorAccess {
    static Color get(const auto& t) { return t.color(); }
    static void set(auto& t, const Color& c) { t.setColor(c); }
};
struct AlphaAccess {
    static float get(const auto& t) {
        if constexpr (requires { t.alpha(); })
            return t.alpha();
        else
            return t.color().a;
    }
    static void set(auto& t, float a) {
        if constexpr (requires { t.setAlpha(a); }) {
            t.setAlpha(a);
        } else {
            Color c = t.color();
            c.a = a;
            t.setColor(c);
        }
    }
};
struct ValueAccess {
    static float get(const auto& t) { return t.value(); }
    static void set(auto& t, float v) { t.setValue(v); }
};
struct FillAccess {
    static float get(const auto& t) { return t.fillAmount(); }
    static void set(auto& t, float v) { t.setFillAmount(v); }
};
struct FovAccess {
    static float get(const auto& t) { return t.fieldOfView(); }
    static void set(auto& t, float v) { t.setFieldOfView(v); }
};

// The getter and setter of a tween on one property of T.
template <class V, class Access, class T>
Getter getterOf() {
    return [](Object* o) { return pack(V(Access::get(*static_cast<T*>(o)))); };
}
template <class V, class Access, class T>
Setter setterOf() {
    return [](Object* o, const Vec4& v) { Access::set(*static_cast<T*>(o), unpack<V>(v)); };
}

template <class V, class Access, class T>
Tween property(T& target, const V& end, float duration) {
    return Tween(createValue(&target, pack(end), duration, getterOf<V, Access, T>(),
                             setterOf<V, Access, T>()));
}

template <class Access, class T>
Tween euler(T& target, const Vec3& end, float duration, RotateMode mode) {
    return Tween(createEuler(
        &target, end, duration, mode,
        [](Object* o) { return pack(eulerAngles(Access::get(*static_cast<T*>(o)))); },
        [](Object* o, const Vec4& v) {
            Access::set(*static_cast<T*>(o), platform::euler(Vec3(v)));
        }));
}

}  // namespace detail

template <class T>
Tween moveTo(T& target, const Vec3& end, float duration) {
    return detail::property<Vec3, detail::PositionAccess>(target, end, duration);
}

template <class T>
Tween moveLocalTo(T& target, const Vec3& end, float duration) {
    return detail::property<Vec3, detail::LocalPositionAccess>(target, end, duration);
}

// Along straight segments through `points` (world positions), from where the target is when the
// tween starts, at constant speed. `resolution` only matters for curved paths; straight ones
// ignore it.
template <class T>
Tween pathTo(T& target, std::span<const Vec3> points, float duration, int /*resolution*/ = 10) {
    return Tween(detail::createPath(&target, points, duration,
                                    detail::getterOf<Vec3, detail::PositionAccess, T>(),
                                    detail::setterOf<Vec3, detail::PositionAccess, T>()));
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
    return detail::euler<detail::RotationAccess>(target, eulerDegrees, duration, mode);
}

template <class T>
Tween rotateLocalTo(T& target, const Vec3& eulerDegrees, float duration,
                    RotateMode mode = RotateMode::Fast) {
    return detail::euler<detail::LocalRotationAccess>(target, eulerDegrees, duration, mode);
}

template <class T>
Tween scaleTo(T& target, const Vec3& end, float duration) {
    return detail::property<Vec3, detail::ScaleAccess>(target, end, duration);
}
template <class T>
Tween scaleTo(T& target, float uniform, float duration) {
    return scaleTo(target, Vec3(uniform), duration);
}

template <class T>
Tween anchorPosTo(T& target, const Vec2& end, float duration) {
    return detail::property<Vec2, detail::AnchoredAccess>(target, end, duration);
}
template <class T>
Tween anchorPosXTo(T& target, float x, float duration) {
    return detail::property<float, detail::AnchoredAxisAccess<0>>(target, x, duration);
}
template <class T>
Tween anchorPosYTo(T& target, float y, float duration) {
    return detail::property<float, detail::AnchoredAxisAccess<1>>(target, y, duration);
}

template <class T>
Tween colorTo(T& target, const Color& end, float duration) {
    return detail::property<Color, detail::ColorAccess>(target, end, duration);
}

// A canvas group's alpha, or the alpha of a colour (image, text, material).
template <class T>
Tween fadeTo(T& target, float alpha, float duration) {
    return detail::property<float, detail::AlphaAccess>(target, alpha, duration);
}

template <class T>
Tween valueTo(T& target, float end, float duration) {
    return detail::property<float, detail::ValueAccess>(target, end, duration);
}

template <class T>
Tween fillTo(T& target, float end, float duration) {
    return detail::property<float, detail::FillAccess>(target, end, duration);
}

template <class T>
Tween fovTo(T& target, float end, float duration) {
    return detail::property<float, detail::FovAccess>(target, end, duration);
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
    return Tween(detail::createJump(&target, end, power, jumps, duration, snapping,
                                    detail::getterOf<Vec3, detail::PositionAccess, T>(),
                                    detail::setterOf<Vec3, detail::PositionAccess, T>()));
}

}  // namespace platform::tween
