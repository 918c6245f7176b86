// Collider outlines for the renderer's debug view.
#include "platform/physics/Collider.h"
#include "platform/physics/internal/PhysicsImpl.h"

namespace platform {
namespace {

constexpr Color kSolid{0.2f, 0.9f, 0.3f, 1};
constexpr Color kTrigger{0.95f, 0.8f, 0.2f, 1};
constexpr int kCircleSegments = 16;

// Points go in relative to the collider's centre and unrotated. world() turns and moves them but
// does not scale, so the sizes handed in must be world sizes already. Lines are appended to `out`,
// which must outlive this object.
struct Outliner {
    Vec3 centre;
    Quat rotation;
    Color color;
    std::vector<DebugLine>& out;

    Vec3 world(Vec3 local) const { return centre + rotate(rotation, local); }
    void line(Vec3 a, Vec3 b) { out.push_back({world(a), world(b), color}); }
    // A circle about `mid` in the plane of unit axes u and v.
    void circle(Vec3 mid, Vec3 u, Vec3 v, float r) {
        // Each segment spans 22.5 degrees. The last one, i = 15, ends at a full turn, which closes
        // the circle.
        for (int i = 0; i < kCircleSegments; ++i) {
            const float a0 = 2 * kPi * float(i) / kCircleSegments;
            const float a1 = 2 * kPi * float(i + 1) / kCircleSegments;
            line(mid + r * (std::cos(a0) * u + std::sin(a0) * v),
                 mid + r * (std::cos(a1) * u + std::sin(a1) * v));
        }
    }
    void box(Vec3 h) {
        for (int axis = 0; axis < 3; ++axis) {
            // The box is drawn as four edges along each axis, one for each pair of signs on the
            // other two axes, 12 in all. For axis 1, u is 2 and v is 0.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (float su : {-1.0f, 1.0f})
                for (float sv : {-1.0f, 1.0f}) {
                    Vec3 a{0}, b{0};
                    a[axis] = -h[axis];
                    b[axis] = h[axis];
                    a[u] = b[u] = su * h[u];
                    a[v] = b[v] = sv * h[v];
                    line(a, b);
                }
        }
    }
    void capsule(const ColliderShape& s) {
        Vec3 along{0}, u{0}, v{0};
        along[s.axis] = 1;
        u[(s.axis + 1) % 3] = 1;
        v[(s.axis + 2) % 3] = 1;
        // The half-segment reaches to the centre of a cap, not to its tip: with h = 1 and radius
        // 0.5 the outline ends 1.5 from the middle.
        const float h = s.capsuleHalfSegment();
        // Each end gets the rim where the cap begins and two whole circles through the tip, so
        // half of each of those lies inside the cylinder.
        for (float end : {-h, h}) {
            circle(along * end, u, v, s.radius);
            circle(along * end, u, along, s.radius);
            circle(along * end, v, along, s.radius);
        }
        for (Vec3 side : {u, -u, v, -v})
            line(side * s.radius - along * h, side * s.radius + along * h);
    }
};

}  // namespace

// Appends to `out` without clearing it. Poses and sizes are asked of the colliders themselves, not
// of Bullet's objects.
void PhysicsWorld::debugLines(std::vector<DebugLine>& out) const {
    for (const auto& p : impl_->colliders) {
        const Collider& c = *p->collider;
        Outliner o{c.worldCenter(), c.worldRotation(), c.isTrigger() ? kTrigger : kSolid, out};
        const ColliderShape shape = c.worldShape();
        switch (shape.kind) {
            case ColliderShape::Kind::Box:
                o.box(shape.halfExtents);
                break;
            case ColliderShape::Kind::Sphere:
                o.circle(Vec3{0}, {1, 0, 0}, {0, 1, 0}, shape.radius);
                o.circle(Vec3{0}, {0, 1, 0}, {0, 0, 1}, shape.radius);
                o.circle(Vec3{0}, {0, 0, 1}, {1, 0, 0}, shape.radius);
                break;
            case ColliderShape::Kind::Capsule:
                o.capsule(shape);
                break;
        }
    }
}

}  // namespace platform
