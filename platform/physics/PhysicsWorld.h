#pragma once
// The physics world of one engine World: Bullet underneath, our components on top. Added by the
// host with `world.addSubsystem(std::make_unique<PhysicsWorld>())`.
//
// Each fixed step (after every component's fixedUpdate) it carries moved transforms into the
// simulation, steps it once, writes dynamic bodies back to their transforms, then gathers trigger
// entry / stay / exit and collision entry and delivers them to every component of the collider's
// object and, when different, of its body's object. A pair reports when at least one collider
// is a trigger (or, for collisions, neither is and one body is dynamic), at least one of the two
// has a body and their layers meet (Layers::collide). A trigger pair reports entry in the step
// its overlap starts, stay once in every later step it lasts and exit in the first step it no
// longer does; a collision reports its entry only. Contacts of a collider that leaves the world
// (switched off, destroyed) end without exit, and it enters anew when it returns.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/core/Subsystem.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/Collision.h"

namespace platform {

class Collider;
class Joint;
class Rigidbody;
class World;

// Whether a query sees trigger colliders.
enum class TriggerQuery { UseGlobal, Collide, Ignore };

struct DebugLine {
    Vec3 from{0};
    Vec3 to{0};
    Color color;
};

class PhysicsWorld final : public Subsystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world's physics, or null (logged once per world) when the host added none.
    static PhysicsWorld* of(World& world);

    Vec3 gravity() const;
    void setGravity(Vec3 g);
    // The global answer for TriggerQuery::UseGlobal (on by default).
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    // {"gravity": [x, y, z], "queriesHitTriggers": bool, "ignore": [["Bullet", "Bullet"], ...]}
    // Layer names must be known (Layers) before the pairs are read.
    void applySettings(const Json& j, LoadContext& ctx);

    // ---- Queries. A ray or cast that starts inside a collider does not report it. ----
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      LayerMask mask = LayerMask::everything(),
                                      TriggerQuery triggers = TriggerQuery::UseGlobal);
    // Every collider the ray crosses, nearest first.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                       LayerMask mask = LayerMask::everything(),
                                       TriggerQuery triggers = TriggerQuery::UseGlobal);
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction,
                                         float maxDistance,
                                         LayerMask mask = LayerMask::everything(),
                                         TriggerQuery triggers = TriggerQuery::UseGlobal);
    // Colliders touching or inside the sphere, in the order they entered the world.
    std::vector<Collider*> overlapSphere(Vec3 centre, float radius,
                                         LayerMask mask = LayerMask::everything(),
                                         TriggerQuery triggers = TriggerQuery::UseGlobal);
    bool checkSphere(Vec3 centre, float radius, LayerMask mask = LayerMask::everything(),
                     TriggerQuery triggers = TriggerQuery::UseGlobal);

    // ---- For the navmesh builder and the debug view. ----
    // Changes whenever a solid static collider enters, leaves, moves or changes shape.
    uint64_t staticGeometryVersion() const;
    // Every solid static collider in the world, in the order they entered it.
    void forEachStaticSolid(const std::function<void(const Collider&)>& f) const;
    // Outlines of every collider (triggers in a second colour) for the debug view.
    void debugLines(std::vector<DebugLine>& out) const;

    void fixedStep(World& world, float dt) override;

    struct Impl;  // Bullet's side, private to the module

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;

    void add(Collider& c);
    void remove(Collider& c);
    void reshape(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);
    void bodySettingsChanged(Rigidbody& b);
    void add(Joint& j);
    void remove(Joint& j);

    std::unique_ptr<Impl> impl_;
    bool queriesHitTriggers_ = true;
};

}  // namespace platform
