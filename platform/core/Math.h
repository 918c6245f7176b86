#pragma once
// Engine maths: 32-bit floats, left-handed axes (+x right, +y up, +z forward), angles in degrees.
// Transcendentals go through double and are cast back so that results match the reference tables.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using IVec2 = glm::ivec2;
using Quat = glm::quat;  // glm stores (w, x, y, z); construct with Quat(w, x, y, z)
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi * 2.0f / 360.0f;
inline constexpr float kRad2Deg = 1.0f / kDeg2Rad;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    Vec4 vec() const { return {r, g, b, a}; }
    static Color lerp(const Color& a, const Color& b, float t);
};

// Quaternion helpers with the engine's conventions.
Quat quatIdentity();
Quat quatMul(const Quat& a, const Quat& b);  // a * b, the engine's product
Vec3 rotate(const Quat& q, const Vec3& v);
Quat euler(const Vec3& degrees);  // Y * X * Z
Vec3 eulerAngles(const Quat& q);  // each axis in [0, 360)
Quat nlerp(const Quat& a, Quat b, float t);  // t clamped, shorter arc, normalised
Quat slerp(const Quat& a, const Quat& b, float t);
Quat lookRotation(const Vec3& forward, const Vec3& up = {0, 1, 0});
Quat angleAxis(float degrees, const Vec3& axis);
Quat inverse(const Quat& q);
float angle(const Vec3& a, const Vec3& b);  // unsigned, degrees
float angle(const Quat& a, const Quat& b);

// Critically damped smoothing towards a target (maxSpeed clamps the displacement).
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float maxSpeed, float dt);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float dt);

float clamp01(float v);
float lerp(float a, float b, float t);  // t clamped
float inverseLerp(float a, float b, float v);
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float deltaAngle(float current, float target);
float repeat(float t, float length);
int roundToInt(float v);  // halves to even
Vec3 clampMagnitude(const Vec3& v, float maxLength);
Vec3 normalizeSafe(const Vec3& v);  // zero stays zero

Mat4 trs(const Vec3& position, const Quat& rotation, const Vec3& scale);

}  // namespace platform
