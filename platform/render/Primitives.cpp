/*
 * Generates the meshes of the built-in shapes in code. buildPrimitive picks a shape function,
 * which feeds corners to its own FlatBuilder and returns the arrays from take(). Round shapes go
 * through revolve and disc, flat ones through FlatBuilder::quad, and both routes end in
 * FlatBuilder::triangle, which settles winding, normals and indices. Callers may therefore list
 * corners in either turning direction, as long as they pass a rough outward vector.
 */
#include "platform/render/Primitives.h"

#include <array>
#include <cmath>

namespace platform::render {
namespace {

// Every triangle gets its own three vertices and its face normal, so shading stays flat.
class FlatBuilder {
  public:
    // Orders the corners so the triangle faces along `outward`.
    void triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Vec2 ua = {}, Vec2 ub = {}, Vec2 uc = {}) {
        Vec3 cross = glm::cross(b - a, c - a);
        // Stored triangles need a cross product pointing inwards, so an outward one gets two
        // corners swapped, together with their UVs, and is negated to match. For the plane's first
        // triangle it is (0, -100, 0) against outward (0, 1, 0): nothing is swapped and the normal
        // becomes (0, 1, 0).
        if (glm::dot(cross, outward) > 0) {
            std::swap(b, c);
            std::swap(ub, uc);
            cross = -cross;
        }
        const float length = glm::length(cross);
        // Returning before the division keeps a zero length from producing NaN normals.
        if (length < 1e-12f) return;  // a degenerate sliver at a pole
        const Vec3 normal = -cross / length;
        for (auto [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}}) {
            data_.indices.push_back(uint32_t(data_.vertices.size()));
            data_.vertices.push_back(p);
            data_.normals.push_back(normal);
            data_.uvs.push_back(uv);
        }
    }
    // Corners must follow the perimeter, because the split runs along the a-c diagonal.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) {
        triangle(a, b, c, outward, {0, 0}, {1, 0}, {1, 1});
        triangle(a, c, d, outward, {0, 0}, {1, 1}, {0, 1});
    }
    MeshData take() { return std::move(data_); }

  private:
    MeshData data_;
};

Vec3 onCircle(float radius, float y, int i, int segments) {
    // i == segments comes back round to the angle of i == 0, which closes the ring.
    const double a = 2.0 * double(kPi) * i / segments;
    return {float(radius * std::cos(a)), y, float(radius * std::sin(a))};
}

MeshData cube() {
    FlatBuilder b;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n(0), u(0), v(0);
            n[axis] = sign;
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            // For axis 0 and sign 1 the face centre is (0.5, 0, 0) and the first corner (0.5,
            // -0.5, -0.5).
            const Vec3 c = n * 0.5f;
            b.quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return b.take();
}

// A ring-by-ring surface of revolution around y; `profile(t)` gives (radius, y) for t in 0..1.
template <class Profile>
void revolve(FlatBuilder& b, Profile profile, int rings, int segments, Vec3 center) {
    for (int r = 0; r < rings; ++r) {
        const Vec2 p0 = profile(float(r) / rings), p1 = profile(float(r + 1) / rings);
        for (int s = 0; s < segments; ++s) {
            const Vec3 a = onCircle(p0.x, p0.y, s, segments),
                       bb = onCircle(p0.x, p0.y, s + 1, segments);
            const Vec3 c = onCircle(p1.x, p1.y, s + 1, segments),
                       d = onCircle(p1.x, p1.y, s, segments);
            const Vec3 mid = (a + bb + c + d) * 0.25f;
            // Only the side this vector lies on matters, so pointing away from the axis is enough;
            // `center` feeds just this test and does not move the surface.
            const Vec3 outward = mid - Vec3(center.x, mid.y, center.z) + (mid - center) * 1e-3f;
            const Vec2 u0(float(s) / segments, float(r) / rings);
            // The last of 16 segments ends at u = 1 instead of wrapping to 0, which works because
            // neighbouring segments share no vertices.
            const Vec2 u1(float(s + 1) / segments, float(r + 1) / rings);
            b.triangle(a, bb, c, outward, u0, {u1.x, u0.y}, u1);
            b.triangle(a, c, d, outward, u0, u1, {u0.x, u1.y});
        }
    }
}

void disc(FlatBuilder& b, float radius, float y, float facing, int segments) {
    for (int s = 0; s < segments; ++s)
        b.triangle({0, y, 0}, onCircle(radius, y, s, segments),
                   onCircle(radius, y, s + 1, segments), {0, facing, 0});
}

Vec2 sphereProfile(float t, float radius, float yOffset) {
    // t of 0, 0.5 and 1 gives -90, 0 and 90 degrees: bottom pole, equator, top pole.
    const double a = double(kPi) * (double(t) - 0.5);
    return {float(radius * std::cos(a)), float(radius * std::sin(a)) + yOffset};
}

MeshData sphere() {
    FlatBuilder b;
    revolve(b, [](float t) { return sphereProfile(t, 0.5f, 0); }, 10, 16, {0, 0, 0});
    return b.take();
}

MeshData capsule() {
    FlatBuilder b;
    // Lower half-sphere, the straight side, upper half-sphere.
    revolve(b, [](float t) { return sphereProfile(t * 0.5f, 0.5f, -0.5f); }, 5, 16, {0, -0.5f, 0});
    // Runs from y -0.5 to 0.5, exactly where the two half-spheres reach their full radius, so the
    // pieces meet.
    revolve(b, [](float t) { return Vec2(0.5f, t - 0.5f); }, 1, 16, {0, 0, 0});
    revolve(b, [](float t) { return sphereProfile(0.5f + t * 0.5f, 0.5f, 0.5f); }, 5, 16,
            {0, 0.5f, 0});
    return b.take();
}

MeshData cylinder() {
    FlatBuilder b;
    revolve(b, [](float t) { return Vec2(0.5f, t * 2 - 1); }, 1, 16, {0, 0, 0});
    disc(b, 0.5f, -1, -1, 16);
    disc(b, 0.5f, 1, 1, 16);
    return b.take();
}

MeshData cone() {
    FlatBuilder b;
    // The radius is 0 at t = 1, so c and d coincide there and the second triangle of each segment
    // is dropped as degenerate.
    revolve(b, [](float t) { return Vec2(0.5f * (1 - t), t - 0.5f); }, 1, 16, {0, -0.25f, 0});
    disc(b, 0.5f, -0.5f, -1, 16);
    return b.take();
}

MeshData plane() {
    FlatBuilder b;
    b.quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
    return b.take();
}

MeshData quad() {
    FlatBuilder b;
    b.quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    return b.take();
}

}  // namespace

MeshData buildPrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return cube();
        case PrimitiveType::Sphere:
            return sphere();
        case PrimitiveType::Capsule:
            return capsule();
        case PrimitiveType::Cylinder:
            return cylinder();
        case PrimitiveType::Cone:
            return cone();
        case PrimitiveType::Plane:
            return plane();
        case PrimitiveType::Quad:
            return quad();
    }
    // A value outside the enum yields an empty mesh.
    return {};
}

std::optional<PrimitiveType> primitiveFromName(std::string_view name) {
    for (const auto& [n, value] : EnumNames<PrimitiveType>::names)
        if (n == name) return PrimitiveType(value);
    return std::nullopt;
}

}  // namespace platform::render
