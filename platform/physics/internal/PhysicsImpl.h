#pragma once
// The inside of PhysicsWorld, shared by its source files (registration and stepping, events,
// queries, debug drawing).
#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/ContactTracker.h"
#include "platform/physics/internal/Proxies.h"

namespace platform {

namespace physics {
// What the pair filter needs to know of one side of a broadphase pair.
struct PairSide {
    const BodyProxy* body = nullptr;
    bool trigger = false;
    uint32_t layers = 0;
    bool known = false;  // an object of ours

    static PairSide of(const btBroadphaseProxy& p) {
        const auto* o = static_cast<const btCollisionObject*>(p.m_clientObject);
        switch (o->getUserIndex()) {
            case kColliderObject: {
                auto* c = static_cast<const ColliderProxy*>(o->getUserPointer());
                return {c->body, c->trigger, 1u << c->layer, true};
            }
            case kBodyObject: {
                auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
                return {b, b->objectIsTrigger(), b->objectLayers, true};
            }
            default:
                return {};
        }
    }

    static bool ours(const btBroadphaseProxy& p) {
        const int tag = static_cast<const btCollisionObject*>(p.m_clientObject)->getUserIndex();
        return tag == kColliderObject || tag == kBodyObject;
    }

    // The side's layers as Bullet's filter group on its proxy, which nothing else reads (the
    // pair filter and the query callbacks stand in for Bullet's group test): a search for pairs
    // then refuses most leaves without reading their objects. All bits for an object not ours.
    static constexpr uint32_t kNotOurs = ~0u;
    uint32_t filterGroup() const { return known ? layers : kNotOurs; }

    // Whether the pair may meet at all, given whether the sides' layers meet.
    bool wants(const PairSide& o, bool layersMet) const {
        if (!known || !o.known) return true;
        if (body == o.body) return false;  // two static colliders, or parts of one body
        if (layers == 0 || o.layers == 0 || !layersMet) return false;
        if (trigger || o.trigger) return true;
        return (body && body->dynamic()) || (o.body && o.body->dynamic());
    }
};
}  // namespace physics

// Collider pairs allowed to meet at all; the rest never reach Bullet's narrow phase.
class PairFilter final : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's tree of bounding boxes, with room to move: a box that leaves its leaf gets a leaf
// larger than itself (by a share of its size, and ahead along its body's velocity for a few
// steps), and moves within it without touching the tree. Every leaf change searches the tree
// for new pairs, and shots crossing the yard or enemies with wide sight volumes would otherwise
// change theirs every step. Pairs stay exact: every test past the tree is made on the shapes.
//
// Beside Bullet's trees it keeps a tree of the solid objects alone, for queries that ignore
// triggers: a crowd's sight volumes cover the yard, and every view ray walked them all. Its
// leaves copy Bullet's, and it finds no pairs: Bullet's own trees, and the pairs they make in
// their order (which the solver's order follows), stay as they were.
class RoomyBroadphase final : public btDbvtBroadphase {
  public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                   int shapeType, void* userPtr, int group, int mask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    btScalar stepLength = btScalar(1.0 / 60);  // of the last fixed step
    bool queryWantsTriggers = true;            // of the query under way (see TriggerLeaves)

  private:
    void updateLeaf(btBroadphaseProxy* proxy, const btVector3& low, const btVector3& high,
                    btDispatcher* dispatcher);
    // `meets`: the layers the moved leaf's side meets; the search stops once Bullet's count of
    // new pairs reaches `enough`.
    void findPairs(const btDbvt& tree, const btDbvtNode& leaf, const physics::PairSide& side,
                   uint32_t meets, int enough);
    bool shortSearchServes(uint32_t meets) const;
    void findPairsByLayer(const btDbvtNode& leaf, const physics::PairSide& side, uint32_t meets);

    std::vector<const btDbvtNode*> walk_;
    int foreignLeaves_ = 0;  // of objects not ours, which pair with anything
    // Our leaves by each layer of theirs, and the new pairs a search by layer found.
    std::array<std::vector<btBroadphaseProxy*>, 32> byLayer_;
    std::vector<btBroadphaseProxy*> fresh_;
    btDbvt solids_;
    std::unordered_map<const btBroadphaseProxy*, btDbvtNode*> solidLeaves_;
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
};

// Tells the broadphase, for the length of one query, whether that query takes triggers.
class TriggerLeaves {
  public:
    TriggerLeaves(RoomyBroadphase& b, bool wanted) : b_(b) { b_.queryWantsTriggers = wanted; }
    ~TriggerLeaves() { b_.queryWantsTriggers = true; }
    TriggerLeaves(const TriggerLeaves&) = delete;
    TriggerLeaves& operator=(const TriggerLeaves&) = delete;

  private:
    RoomyBroadphase& b_;
};

// Bullet's dispatcher, with a way back to our world for the trigger near callback.
class TriggerDispatcher final : public btCollisionDispatcher {
  public:
    TriggerDispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& owner);
    PhysicsWorld::Impl& owner;
};

// Bullet's world, which before each step brings up to date only the bounding boxes of what
// steps move: static and kinematic objects move by code alone, and the sync hands their boxes to
// the broadphase when they do, so Bullet's pass over every one of them changed nothing.
class StepWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    PairFilter filter;  // first in, last out: the broadphase calls it until it goes
    btDefaultCollisionConfiguration config;
    TriggerDispatcher dispatcher{&config, *this};
    RoomyBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    StepWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<physics::ColliderProxy>> colliders;
    std::vector<std::unique_ptr<physics::BodyProxy>> bodies;  // parents before children
    std::vector<std::unique_ptr<physics::JointProxy>> joints;
    uint64_t nextOrder = 1;
    uint64_t staticVersion = 1;
    uint64_t bodiesVersion = 1;  // counts bodies entering and leaving (see ownBodyOf)
    uint64_t removedColliders = 0;
    bool bodyOrderDirty = false;
    uint64_t syncedEdits = 0;  // the scene edit count at the last query's look; 0 after a step
    // Objects and bodies made or rebuilt since the last sync. Each enters Bullet's world once
    // there, in its final form: every entry and removal walks all of Bullet's overlapping pairs,
    // and a new object often changes more than once before it is first simulated or queried
    // (a shot is created, then given its layer).
    std::vector<physics::ColliderProxy*> queuedObjects;
    std::vector<physics::BodyProxy*> queuedBodies;

    physics::ContactTracker contacts;
    struct Detail {
        Vec3 relativeVelocity{0};              // of the first collider's body minus the second's
        std::array<ContactPoint, 4> points{};  // normals point from the second to the first
        int count = 0;
    };
    std::vector<Detail> details;
    std::vector<ObjectId> receivers;     // scratch for delivery
    std::vector<RaycastHit> closestHit;  // scratch for a ray's nearest hit

    // ---- Registration (PhysicsWorld.cpp) ----
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);

    // ---- Keeping Bullet in step with the scene (PhysicsWorld.cpp) ----
    // Carries moved, re-parented, re-layered or re-shaped components into Bullet; `dt` > 0 in a
    // fixed step, where kinematic targets are taken.
    void sync(float dt);
    void syncCollider(physics::ColliderProxy& p);
    void syncBody(physics::BodyProxy& b, float dt);
    void place(physics::ColliderProxy& p);
    void unplace(physics::ColliderProxy& p);
    void addOwnObject(physics::ColliderProxy& p);
    void removeOwnObject(physics::ColliderProxy& p);
    void rebuildShape(physics::ColliderProxy& p);
    void rehome(physics::ColliderProxy& p);
    void moveInPlace(physics::ColliderProxy& p);
    void movePart(physics::ColliderProxy& p);
    void moveMembers(physics::BodyProxy& b);
    static btTransform poseInBody(const physics::ColliderProxy& p);
    static void placeInBody(physics::ColliderProxy& p, const btTransform& local);
    static bool carriedAlong(const physics::ColliderProxy& p);
    void rebuildBody(physics::BodyProxy& b);
    void removeRigid(physics::BodyProxy& b);
    void settle();
    void applyBodySettings(physics::BodyProxy& b);
    void writeBack();
    void syncJoints();
    physics::BodyProxy* ownBodyOf(physics::JointProxy& j) const;
    void removeJointsOf(physics::BodyProxy& b);

    // ---- Events (PhysicsEvents.cpp, PhysicsTriggers.cpp) ----
    // Records the trigger overlaps of a broadphase pair (from inside Bullet's step).
    void touchTriggers(const btCollisionObject& a, const btCollisionObject& b);
    void gatherContacts();
    int addDetail(const btPersistentManifold& m, const physics::ColliderProxy& a,
                  const physics::ColliderProxy& b, bool swapped);
    void deliver(World& world);
    Component* collectReceivers(const Collider& c, ComponentCallback callback);
    bool bothLive(const physics::ContactChange& change, uint64_t removedBefore);
    template <class F>
    void sendTo(World& world, const Collider& self, ComponentCallback callback,
                std::string_view what, F&& call);
    static Collision collisionFor(const Detail& d, Collider& self, Collider& other, bool first);
    static Collider* liveCollider(uint64_t packed);

    static physics::ColliderProxy* colliderOf(const btCollisionObject* o, int childIndex);
    static physics::BodyProxy* bodyFor(const Collider& c);
    static physics::BodyProxy* proxyOf(const Rigidbody& rb);
};

namespace physics {
// Whether any layer of `a` meets any layer of `b` in the layer table.
bool layersMeet(uint32_t a, uint32_t b);
// The layers that some layer of `layers` meets.
uint32_t layersMeeting(uint32_t layers);
// Whether two colliders report at all (the broadphase filter works per Bullet object, and a
// body's object may hold several colliders).
bool reports(const ColliderProxy& a, const ColliderProxy& b);
// The collider's centre and rotation in the world, and its shape with the object's scale.
btTransform colliderPose(const Collider& c);
std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s);
}  // namespace physics

}  // namespace platform
