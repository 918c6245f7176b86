/*
 * Checks which collider pairs raise trigger events, and who hears of them. Each row of a table
 * puts a trigger at the origin and another shape on a kinematic body, runs one physics step and
 * compares the recorded events with the expected answer. Two further cases let bodies with
 * colliders on child objects fall, to show that events name the child and that a child's trigger
 * moves with the parent's body. Recorders are attached before the steps, since they gather events
 * while stepping.
 */
#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"

namespace physics_test {
namespace {

enum class Shape { Box, Sphere, Capsule };

// One row of the table. The trigger stands unturned at the origin and only the other shape is
// placed and turned, so the gap follows from otherAt, otherYaw and the two shapes' sizes.
struct OverlapCase {
    const char* name;
    Shape trigger;
    Shape other;
    Vec3 otherAt;
    float otherYaw;  // degrees about y
    bool overlaps;
};

class TriggerShapes : public PhysicsFixture, public ::testing::WithParamInterface<OverlapCase> {
  protected:
    // Unit-sized: box 1 x 1 x 1, sphere of radius 0.5, capsule of radius 0.25 and height 2 along x.
    GameObject& make(const char* name, Shape s, Vec3 at, float yaw, bool trigger) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        o.transform().setEulerAngles({0, yaw, 0});
        Collider* c = nullptr;
        // c starts null and is used after the switch, so a new Shape needs a case here that sets
        // it.
        switch (s) {
            case Shape::Box:
                c = &o.addComponent<BoxCollider>();
                break;
            case Shape::Sphere:
                c = &o.addComponent<SphereCollider>();
                break;
            case Shape::Capsule: {
                auto& cap = o.addComponent<CapsuleCollider>();
                // With a height of 2 the core segment ends 1 - 0.25 = 0.75 from the centre, and
                // the rounded tip reaches 1.0.
                cap.setRadius(0.25f);
                // Axis 0 is x. A yaw of 90 lays the capsule along z, leaving only its radius of
                // 0.25 to reach along x.
                cap.setDirection(0);
                c = &cap;
                break;
            }
        }
        c->setIsTrigger(trigger);
        return o;
    }
};

TEST_P(TriggerShapes, OverlapIsDecidedByTheShapes) {
    const OverlapCase& c = GetParam();
    GameObject& zone = make("Zone", c.trigger, {0, 0, 0}, 0, true);
    GameObject& other = make("Other", c.other, c.otherAt, c.otherYaw, false);
    // Kinematic, so gravity does not pull it away from otherAt before the overlap is judged.
    other.addComponent<Rigidbody>().setIsKinematic(true);
    Recorder& r = recorder(zone);
    steps(1);
    // Whole lists are compared, so a doubled or extra event fails as a missing one does. A second
    // step would add a stay event to the overlapping cases.
    EXPECT_EQ(r.events,
              c.overlaps ? std::vector<std::string>{"enter Other"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, TriggerShapes,
    ::testing::Values(
        OverlapCase{"SphereSphereApart", Shape::Sphere, Shape::Sphere, {1.05f, 0, 0}, 0, false},
        OverlapCase{"SphereSphereTouching", Shape::Sphere, Shape::Sphere, {0.95f, 0, 0}, 0, true},
        OverlapCase{"BoxSphereOffTheCorner", Shape::Box, Shape::Sphere, {0.9f, 0, 0.9f}, 0, false},
        OverlapCase{"BoxSphereOnTheFace", Shape::Box, Shape::Sphere, {0.95f, 0, 0.3f}, 0, true},
        OverlapCase{"SphereInsideBox", Shape::Sphere, Shape::Box, {0.1f, 0, 0}, 0, true},
        OverlapCase{"BoxBoxApart", Shape::Box, Shape::Box, {1.1f, 0, 0}, 0, false},
        OverlapCase{"BoxBoxTurnedCornerIn", Shape::Box, Shape::Box, {1.1f, 0, 0}, 45, true},
        OverlapCase{"BoxCapsuleEndIn", Shape::Box, Shape::Capsule, {1.4f, 0, 0}, 0, true},
        OverlapCase{"BoxCapsuleJustApart", Shape::Box, Shape::Capsule, {1.55f, 0, 0}, 0, false},
        OverlapCase{"BoxCapsuleTurnedAway", Shape::Box, Shape::Capsule, {1.4f, 0, 0}, 90, false},
        OverlapCase{"CapsuleSphereBesideTheSegment",
                    Shape::Capsule,
                    Shape::Sphere,
                    {0.6f, 0.7f, 0},
                    0,
                    true},
        OverlapCase{
            "CapsuleSpherePastTheEnd", Shape::Capsule, Shape::Sphere, {1.8f, 0, 0}, 0, false},
        // Within a millimetre of touching, where a ball's or capsule's answer is not read from
        // the distance to its core alone, and just beyond.
        OverlapCase{
            "SphereSphereJustTouching", Shape::Sphere, Shape::Sphere, {0.9995f, 0, 0}, 0, true},
        OverlapCase{
            "SphereSphereJustApart", Shape::Sphere, Shape::Sphere, {1.0005f, 0, 0}, 0, false},
        OverlapCase{
            "SphereSphereBarelyTouching", Shape::Sphere, Shape::Sphere, {0.998f, 0, 0}, 0, true},
        OverlapCase{
            "SphereSphereBarelyApart", Shape::Sphere, Shape::Sphere, {1.002f, 0, 0}, 0, false},
        OverlapCase{"CapsuleSphereJustTouchingTheSide",
                    Shape::Capsule,
                    Shape::Sphere,
                    {0.3f, 0, 0.7495f},
                    0,
                    true},
        OverlapCase{"CapsuleSphereJustApartFromTheSide",
                    Shape::Capsule,
                    Shape::Sphere,
                    {0.3f, 0, 0.7505f},
                    0,
                    false},
        OverlapCase{"CapsuleSphereBarelyTouchingTheEnd",
                    Shape::Capsule,
                    Shape::Sphere,
                    {1.498f, 0, 0},
                    0,
                    true},
        OverlapCase{"CapsuleSphereBarelyApartFromTheEnd",
                    Shape::Capsule,
                    Shape::Sphere,
                    {1.502f, 0, 0},
                    0,
                    false},
        // Around the cheap test for being clearly apart (bounding capsules more than a centimetre
        // apart): pairs within its slack are left to the shapes.
        OverlapCase{"CapsulesSideBySideTouching",
                    Shape::Capsule,
                    Shape::Capsule,
                    {0.3f, 0, 0.49f},
                    0,
                    true},
        OverlapCase{"CapsulesSideBySideWithinTheSlack",
                    Shape::Capsule,
                    Shape::Capsule,
                    {0.3f, 0, 0.505f},
                    0,
                    false},
        OverlapCase{
            "CapsulesSideBySideApart", Shape::Capsule, Shape::Capsule, {0.3f, 0, 0.53f}, 0, false},
        OverlapCase{
            "CapsulesEndToEndTouching", Shape::Capsule, Shape::Capsule, {1.98f, 0, 0}, 0, true},
        OverlapCase{
            "CapsulesEndToEndApart", Shape::Capsule, Shape::Capsule, {2.03f, 0, 0}, 0, false},
        OverlapCase{
            "CapsulesCrossedTouching", Shape::Capsule, Shape::Capsule, {0.2f, 0.45f, 0}, 90, true},
        OverlapCase{
            "CapsulesCrossedApart", Shape::Capsule, Shape::Capsule, {0.2f, 0.52f, 0}, 90, false},
        OverlapCase{"CapsuleCrossedPastTheEndTouching",
                    Shape::Capsule,
                    Shape::Capsule,
                    {1.05f, 0.3f, 0.1f},
                    90,
                    true},
        OverlapCase{"CapsuleCrossedPastTheEndApart",
                    Shape::Capsule,
                    Shape::Capsule,
                    {1.2f, 0.3f, 0.1f},
                    90,
                    false},
        OverlapCase{
            "BoxCapsuleOverTheEdge", Shape::Box, Shape::Capsule, {1.2f, 0.6f, 0.6f}, 0, true},
        OverlapCase{
            "BoxCapsuleBesideTheEdge", Shape::Box, Shape::Capsule, {1.2f, 0.7f, 0.7f}, 0, false},
        OverlapCase{
            "BoxCapsuleFarOffTheCorner", Shape::Box, Shape::Capsule, {1.2f, 0.8f, 0.8f}, 0, false},
        OverlapCase{
            "CapsuleBoxTurnedCornerIn", Shape::Capsule, Shape::Box, {1.3f, 0, 0}, 45, true}),
    [](const auto& p) { return std::string(p.param.name); });

// A body made of several colliders reports each of them by name.
TEST_F(PhysicsFixture, PartsOfOneBodyReportOneByOne) {
    physics.setGravity({0, -10, 0});
    box("Floor", {0, -0.5f, 0}, {10, 1, 10}, false);
    // Spans x 1.5 to 2.5 and y -1 to 3, so the right sphere at x = 2 starts inside and stays in it
    // down to the floor, while the left one at x = -2 never reaches it.
    GameObject& zone = box("Zone", {2, 1, 0}, {1, 4, 1}, true);
    GameObject& body = world.createObject("Body");
    body.transform().setPosition({0, 1, 0});
    // The body has no collider of its own; its shape comes from the two child spheres added below.
    body.addComponent<Rigidbody>();
    Recorder& onBody = recorder(body);
    for (float x : {-2.0f, 2.0f}) {
        GameObject& part = world.createObject(x < 0 ? "Left" : "Right", &body.transform());
        part.transform().setLocalPosition({x, 0, 0});
        part.addComponent<SphereCollider>().setRadius(0.4f);
    }
    Recorder& onZone = recorder(zone);
    steps(60);
    // The zone's events name the child that carries the collider, not Body.
    EXPECT_EQ(onZone.events.front(), "enter Right");
    EXPECT_EQ(std::count(onZone.events.begin(), onZone.events.end(), "enter Left"), 0);
    const auto collides = [&](const char* what) {
        return std::count(onBody.events.begin(), onBody.events.end(), what);
    };
    EXPECT_EQ(collides("collide Floor"), 2);  // once from each part that lands
    EXPECT_NE(std::find(onBody.events.begin(), onBody.events.end(), "enter Zone"),
              onBody.events.end());
}

// The enemy's make-up: a body with its own solid collider and a sight volume on a child, off
// centre. The volume follows the falling body and meets what the body meets.
TEST_F(PhysicsFixture, TriggerBesideASolidFollowsItsBody) {
    physics.setGravity({0, -10, 0});
    box("Floor", {0, -0.5f, 0}, {20, 1, 20}, false);
    box("Post", {3, 1, 0}, {0.5f, 2, 0.5f}, false);
    GameObject& enemy = box("Enemy", {0, 3, 0}, {1, 1, 1}, false, Body::Dynamic);
    GameObject& sight = world.createObject("Sight", &enemy.transform());
    sight.transform().setLocalPosition({1, 0, 0});
    auto& volume = sight.addComponent<SphereCollider>();
    // The post's near face is at x = 2.75, 1.75 from the volume's centre, where a radius of 1.9
    // reaches down only 0.74. The centre must sink below 2.74 to meet the post's top at 2, well
    // before it meets the floor at 1.9.
    volume.setRadius(1.9f);
    volume.setIsTrigger(true);
    Recorder& r = recorder(sight);
    steps(5);
    // The volume already overlaps the enemy's own box here, so the empty list also shows that a
    // body's trigger does not report that body's solid collider.
    EXPECT_TRUE(r.events.empty());  // the post's top is still below the volume
    steps(60);
    ASSERT_FALSE(r.events.empty());
    EXPECT_EQ(r.events.front(), "enter Post");
    EXPECT_EQ(volume.attachedRigidbody(), enemy.getComponent<Rigidbody>());
    const Vec3 centre = volume.worldCenter();
    EXPECT_NEAR(centre.x, 1, 0.05f);
    EXPECT_NEAR(centre.y, 0.5f, 0.05f);  // resting with the body on the floor
    // A small query at the resting place finds the trigger itself, so the volume moved in the
    // physics world and not just in its transform.
    const auto hits = physics.overlapSphere({1, 0.5f, 0}, 0.1f);
    EXPECT_NE(std::find(hits.begin(), hits.end(), &volume), hits.end());
}

}  // namespace
}  // namespace physics_test
