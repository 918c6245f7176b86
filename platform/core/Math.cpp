/*
 * Implements the engine's interpolation, rotation, smoothing and angle helpers as functions
 * without shared state. euler() and eulerAngles() are a pair that must agree on the Y * X * Z
 * order. Several functions test for near-zero lengths before dividing and fall back to a zero
 * vector, a zero angle or the identity.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

namespace platform {

Color Color::lerp(const Color& a, const Color& b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Quat quatIdentity() { return Quat(1, 0, 0, 0); }

// Rotating by the product applies b first, then a.
Quat quatMul(const Quat& a, const Quat& b) {
    Quat r;
    r.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
    r.y = a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z;
    r.z = a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x;
    r.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    return r;
}

// Multiplies p by the rotation matrix written out from q. The formula assumes a unit quaternion;
// another length would distort the result.
Vec3 rotate(const Quat& q, const Vec3& p) {
    const float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1 - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
            (xy + wz) * p.x + (1 - (xx + zz)) * p.y + (yz - wx) * p.z,
            (xz - wy) * p.x + (yz + wx) * p.y + (1 - (xx + yy)) * p.z};
}

// Quaternions use half angles. The terms are the expanded product Y * X * Z, so roll acts first,
// then pitch, then yaw. A yaw of 90 gives w = y = 0.707, which turns +z to +x.
Quat euler(const Vec3& d) {
    auto half = [](float deg) { return double(deg * kDeg2Rad * 0.5f); };
    const float sx = float(std::sin(half(d.x))), cx = float(std::cos(half(d.x)));
    const float sy = float(std::sin(half(d.y))), cy = float(std::cos(half(d.y)));
    const float sz = float(std::sin(half(d.z))), cz = float(std::cos(half(d.z)));
    Quat q;
    q.x = cy * sx * cz + sy * cx * sz;
    q.y = sy * cx * cz - cy * sx * sz;
    q.z = cy * cx * sz - sy * sx * cz;
    q.w = cy * cx * cz + sy * sx * sz;
    return q;
}

namespace {
float wrap360(float deg) {
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 below. A tiny negative
    // plus 360 can round to exactly 360, which the second test brings back to 0.
    float r = float(std::fmod(double(deg), 360.0));
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vec3 eulerAngles(const Quat& qIn) {
    // Inverse of euler(): rotation matrix of Y * X * Z, read back as (pitch, yaw, roll).
    const Quat q = glm::normalize(qIn);
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const double m12 = 2 * (y * z - w * x);  // row 1, column 2 of the rotation matrix
    // Rounding can push the value just past 1, where asin would return NaN.
    const double sinX = std::clamp(-m12, -1.0, 1.0);
    double ex, ey, ez;
    ex = std::asin(sinX);
    // Both arguments of each atan2 shrink with the cosine of the pitch. Within about 0.06 degrees
    // of straight up or down they are too small to give a usable angle.
    if (std::abs(sinX) < 0.9999995) {
        ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
        ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    } else {
        // Gimbal lock: fold roll into yaw.
        ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
        ez = 0;
    }
    const double r2d = 180.0 / 3.14159265358979323846;
    return {wrap360(float(ex * r2d)), wrap360(float(ey * r2d)), wrap360(float(ez * r2d))};
}

Quat nlerp(const Quat& a, Quat b, float t) {
    t = clamp01(t);
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping the sign blends along the shorter arc.
    if (dot < 0) b = Quat(-b.w, -b.x, -b.y, -b.z);
    Quat r(a.w + t * (b.w - a.w), a.x + t * (b.x - a.x), a.y + t * (b.y - a.y),
           a.z + t * (b.z - a.z));
    const float len = float(std::sqrt(double(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w)));
    // After the flip, two unit inputs cannot cancel out, so this catches only inputs that are
    // themselves near zero.
    if (len < 1e-6f) return quatIdentity();
    return Quat(r.w / len, r.x / len, r.y / len, r.z / len);
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::dot(forward, forward) < 1e-12f) return quatIdentity();
    const Vec3 f = glm::normalize(forward);
    // The order matters: up +y crossed with forward +z gives right +x.
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Up is collinear: the shortest turn from +z to forward.
        return glm::rotation(Vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    // Columns r, u, f form the rotation matrix (left-handed basis, +z forward).
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(float(double(degrees) * double(kDeg2Rad)), normalizeSafe(axis));
}

Quat inverse(const Quat& q) { return glm::inverse(q); }

float angle(const Vec3& a, const Vec3& b) {
    const float den = float(std::sqrt(double(glm::dot(a, a) * glm::dot(b, b))));
    if (den < 1e-15f) return 0;
    // Rounding can take the cosine slightly outside the range acos accepts.
    const float d = std::clamp(glm::dot(a, b) / den, -1.0f, 1.0f);
    return float(std::acos(double(d))) * kRad2Deg;
}

float angle(const Quat& a, const Quat& b) {
    // The absolute value makes q and -q count as the same rotation. Differences below about 0.16
    // degrees are reported as 0, because acos magnifies rounding error near 1.
    const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : float(std::acos(double(d))) * 2.0f * kRad2Deg;
}

Vec3 smoothDamp(const Vec3& current, const Vec3& targetIn, Vec3& velocity, float smoothTime,
                float maxSpeed, float dt) {
    // Leaves velocity as it was, and keeps the divisions by dt below from seeing zero.
    if (dt == 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - targetIn;
    const Vec3 original = targetIn;
    // The pull is limited to this distance: maxSpeed 10 with smoothTime 0.5 allows 5 units. A
    // farther target is replaced by a nearer one in the same direction.
    const float maxChange = maxSpeed * smoothTime;
    const float sq = glm::dot(change, change);
    if (sq > maxChange * maxChange) change = change / float(std::sqrt(double(sq))) * maxChange;
    const Vec3 target = current - change;
    const Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    Vec3 out = target + (change + temp) * e;
    // A positive dot product means the step went past the real target, so the result lands on it
    // and velocity becomes zero.
    if (glm::dot(original - current, out - original) > 0) {
        out = original;
        velocity = (out - original) / dt;
    }
    return out;
}

float smoothDamp(float current, float targetIn, float& velocity, float smoothTime, float maxSpeed,
                 float dt) {
    if (dt == 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    // The same steps as the vector version, with a clamp in place of the length limit.
    const float change = std::clamp(current - targetIn, -maxChange, maxChange);
    const float original = targetIn;
    const float target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Detects passing the target from either side: going from 0 to 10 it holds once out exceeds
    // 10, and from 10 to 0 once out is 0 or less.
    if ((original - current > 0) == (out > original)) {
        out = original;
        velocity = (out - original) / dt;
    }
    return out;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
// Equal ends would divide by zero, so they give 0.
float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }

float moveTowards(float current, float target, float maxDelta) {
    // Arriving exactly prevents stepping past the target. A negative maxDelta fails this test and
    // moves away from it.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float sq = glm::dot(d, d);
    // The sign is checked because squaring would make a negative maxDelta look like a reach. Equal
    // points return early, as they give no direction to divide out.
    if (sq == 0 || (maxDelta >= 0 && sq <= maxDelta * maxDelta)) return target;
    return current + d / float(std::sqrt(double(sq))) * maxDelta;
}

float repeat(float t, float length) {
    // floor rounds down for negatives too, so -90 over 360 becomes -90 + 360 = 270. The clamp
    // absorbs rounding at the ends.
    return std::clamp(t - float(std::floor(double(t / length))) * length, 0.0f, length);
}

float deltaAngle(float current, float target) {
    // Gives the shorter signed turn: from 350 to 10 is 20, while from 10 to 350 wraps to 340 and
    // becomes -20.
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

int roundToInt(float v) { return int(std::nearbyint(double(v))); }

Vec3 clampMagnitude(const Vec3& v, float maxLength) {
    const float sq = glm::dot(v, v);
    if (sq > maxLength * maxLength) return v / float(std::sqrt(double(sq))) * maxLength;
    return v;
}

Vec3 normalizeSafe(const Vec3& v) {
    const float len = float(std::sqrt(double(glm::dot(v, v))));
    return len > 1e-5f ? v / len : Vec3(0);
}

Mat4 trs(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 m = glm::mat4_cast(rotation);
    // Scaling the rotation's columns applies scale first, along the local axes, then rotation,
    // then translation.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1);
    return m;
}

}  // namespace platform
