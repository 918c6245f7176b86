/*
 * Checks how a Rigidbody answers forces, explosions, drag, gravity, freezing and kinematic
 * switches, how point and cone-twist joints hold bodies, and how bad values, settings and debug
 * outlines are handled. Most cases place a body or two through the fixture, act on them, step the
 * world and compare the result with a value worked out from kStep. When a velocity is read
 * matters: an impulse shows in it at once, a plain force only after the next step.
 */
#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/PointJoint.h"

namespace physics_test {
namespace {

// The tolerance applies to each axis separately, not to the length of the difference.
void expectVec(Vec3 v, Vec3 expected, float eps = 1e-3f) {
    EXPECT_NEAR(v.x, expected.x, eps);
    EXPECT_NEAR(v.y, expected.y, eps);
    EXPECT_NEAR(v.z, expected.z, eps);
}

TEST_F(PhysicsFixture, ForceKindsScaleByMassAndTimeAsNamed) {
    struct Case {
        ForceKind kind;
        Vec3 velocityAfterStep;  // mass 2, push (4, 0, 0), one step of 0.02 s
    };
    // Mass divides Force and Impulse, and the step's length scales Force and Acceleration, so the
    // four speeds are 0.04, 0.08, 2 and 4. No two agree, so a mixed-up kind cannot pass.
    const Case cases[] = {
        {ForceKind::Force, {4.0f / 2 * kStep, 0, 0}},
        {ForceKind::Acceleration, {4.0f * kStep, 0, 0}},
        {ForceKind::Impulse, {4.0f / 2, 0, 0}},
        {ForceKind::VelocityChange, {4.0f, 0, 0}},
    };
    for (const Case& c : cases) {
        GameObject& o = sphere("Body", {0, 0, 0}, 0.5f, false, Body::Dynamic);
        auto& rb = *o.getComponent<Rigidbody>();
        // Set before the push, because an impulse is turned into velocity at once with the mass of
        // that moment.
        rb.setMass(2);
        rb.setAngularDrag(0);
        rb.addForce({4, 0, 0}, c.kind);
        steps(1);
        expectVec(rb.velocity(), c.velocityAfterStep);
        // The next case places its sphere at the same spot, where a leftover one would collide
        // with it and spoil the speed.
        world.destroyImmediate(o);
    }
}

TEST_F(PhysicsFixture, BulletImpulseSetsVelocityAtOnceAndTheBodyFlies) {
    GameObject& bullet = sphere("Bullet", {0, 1, 0}, 0.1f, true, Body::Dynamic);
    auto& rb = *bullet.getComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.addForce({18, 0, 0}, ForceKind::Impulse);
    // Read before any step. An impulse of 18 giving a speed of 18 also relies on a new body having
    // mass 1.
    expectVec(rb.velocity(), {18, 0, 0});
    steps(5);
    // Five steps of 0.02 s at speed 18 cover 1.8, with no drag taking anything off.
    expectVec(bullet.transform().position(), {18 * 5 * kStep, 1, 0});
}

TEST_F(PhysicsFixture, ImpulseFromAFastBodyPushesTheOneItHits) {
    GameObject& target = box("Target", {3, 0, 0}, {1, 1, 1}, false, Body::Dynamic);
    GameObject& shot = sphere("Shot", {0, 0, 0}, 0.2f, false, Body::Dynamic);
    shot.getComponent<Rigidbody>()->addForce({20, 0, 0}, ForceKind::Impulse);
    Recorder& r = recorder(target);
    // The shot covers 0.4 a step and has 2.3 to go, from its front at x = 0.2 to the box's face at
    // 2.5, so it arrives in the sixth step and leaves the rest for the target to move.
    steps(20);
    // Recorder logs collision entries but not stays or exits, so a second entry would show as an
    // extra line.
    EXPECT_EQ(r.events, std::vector<std::string>{"collide Shot"});
    EXPECT_GT(target.getComponent<Rigidbody>()->velocity().x, 1.0f);
    EXPECT_GT(target.transform().position().x, 3.1f);
}

TEST_F(PhysicsFixture, ExplosionPushesAwayAndFallsOffWithDistanceToTheSurface) {
    struct Case {
        float x;         // body centre; its sphere of radius 0.5 is nearest at x - 0.5
        float expected;  // speed after an impulse of strength 10, radius 6, mass 1
    };
    // Strength falls linearly to zero at the radius, measured to the nearest surface point. For x
    // = 2.5 that point is 2 away, giving 10 * (1 - 2/6) = 6.67; for x = 7 it is 6.5 away, past the
    // radius, giving nothing; for x = -3.5 it is 3 away, giving 5.
    const Case cases[] = {
        {2.5f, 10 * (1 - 2.0f / 6)}, {5.5f, 10 * (1 - 5.0f / 6)}, {7.0f, 0}, {-3.5f, 10 * 0.5f}};
    for (const Case& c : cases) {
        GameObject& o = sphere("Body", {c.x, 0, 0}, 0.5f, false, Body::Dynamic);
        auto& rb = *o.getComponent<Rigidbody>();
        rb.addExplosionForce(10, {0, 0, 0}, 6, 0, ForceKind::Impulse);
        // The push points away from the centre, so a body on the negative side gets a negative
        // speed.
        const float sign = c.x < 0 ? -1.0f : 1.0f;
        expectVec(rb.velocity(), {sign * c.expected, 0, 0});
        world.destroyImmediate(o);
    }
}

TEST_F(PhysicsFixture, ExplosionUpwardsModifierLiftsAndZeroRadiusIsFullStrength) {
    GameObject& o = sphere("Body", {3, 0, 0}, 0.5f, false, Body::Dynamic);
    auto& rb = *o.getComponent<Rigidbody>();
    // The last number, 3, lowers the point the push comes from by that much; it adds no strength.
    // The direction from (0, -3, 0) to the body is (3, 3, 0), so a total speed of 10 splits into
    // about 7.07 along x and along y.
    rb.addExplosionForce(10, {0, 0, 0}, 0, 3, ForceKind::VelocityChange);
    const Vec3 v = rb.velocity();
    EXPECT_NEAR(glm::length(v), 10, 1e-3f);
    EXPECT_NEAR(v.x, v.y, 1e-3f);  // pushed from (0, -3, 0): 45 degrees up
}

TEST_F(PhysicsFixture, ExplosionAsForceActsOverTheStepAndSkipsKinematicBodies) {
    GameObject& o = sphere("Body", {1.5f, 0, 0}, 0.5f, false, Body::Dynamic);
    GameObject& k = sphere("Still", {-1.5f, 0, 0}, 0.5f, false, Body::Kinematic);
    o.getComponent<Rigidbody>()->addExplosionForce(10, {0, 0, 0}, 6);
    k.getComponent<Rigidbody>()->addExplosionForce(10, {0, 0, 0}, 6);
    // With no kind given the explosion acts as a force, so nothing shows until the step has run.
    expectVec(o.getComponent<Rigidbody>()->velocity(), {0, 0, 0});
    steps(1);
    // The nearest surface point is 1 away, so the force is 10 * 5/6 = 8.33, and one step at mass 1
    // gives a speed of about 0.167.
    expectVec(o.getComponent<Rigidbody>()->velocity(), {10 * (1 - 1.0f / 6) * kStep, 0, 0});
    expectVec(k.transform().position(), {-1.5f, 0, 0});
}

TEST_F(PhysicsFixture, KinematicMovePositionCarriesItsTriggerAndItsTransform) {
    GameObject& zone = box("Zone", {5, 0, 0}, {1, 1, 1}, true);
    GameObject& crate = world.createObject("Crate");
    auto& rb = crate.addComponent<Rigidbody>();
    rb.setIsKinematic(true);
    // The crate has no collider of its own; the child's trigger belongs to the crate's body and
    // has to travel with it.
    GameObject& volume = world.createObject("Volume", &crate.transform());
    volume.addComponent<SphereCollider>().setIsTrigger(true);
    volume.getComponent<SphereCollider>()->setRadius(0.3f);
    Recorder& r = recorder(zone);
    rb.movePosition({5, 0, 0});
    expectVec(crate.transform().position(), {0, 0, 0});  // only the next step moves it
    steps(1);
    expectVec(crate.transform().position(), {5, 0, 0});
    // The move and its report fall in the same step, and the event names the collider's own
    // object, not the one with the body.
    EXPECT_EQ(r.events, std::vector<std::string>{"enter Volume"});
    EXPECT_EQ(volume.getComponent<SphereCollider>()->attachedRigidbody(), &rb);
}

TEST_F(PhysicsFixture, DynamicBodyMovedByCodeIsTeleportedAndKeepsItsVelocity) {
    GameObject& o = sphere("Body", {0, 0, 0}, 0.5f, false, Body::Dynamic);
    auto& rb = *o.getComponent<Rigidbody>();
    rb.setVelocity({1, 0, 0});
    steps(1);
    o.transform().setPosition({10, 0, 0});
    steps(1);
    // The second step starts from the place code set and adds one step's travel, 0.02. Were the
    // jump taken as motion, the speed would come out near 500 instead of 1.
    expectVec(o.transform().position(), {10 + kStep, 0, 0});
    expectVec(rb.velocity(), {1, 0, 0});
}

TEST_F(PhysicsFixture, GravityFreezingAndKinematicSwitchesTakeEffect) {
    physics.setGravity({0, -10, 0});
    GameObject& floating = sphere("Floating", {0, 0, 0}, 0.5f, false, Body::Dynamic);
    floating.getComponent<Rigidbody>()->setUseGravity(false);
    GameObject& frozen = sphere("Frozen", {5, 0, 0}, 0.5f, false, Body::Dynamic);
    frozen.getComponent<Rigidbody>()->setFreeze(FreezePositionY);
    GameObject& falling = sphere("Falling", {10, 0, 0}, 0.5f, false, Body::Dynamic);
    steps(10);
    // Ten steps are 0.2 s, in which a free body drops about 0.2; the two held ones must not move
    // at all.
    EXPECT_FLOAT_EQ(floating.transform().position().y, 0);
    EXPECT_FLOAT_EQ(frozen.transform().position().y, 0);
    EXPECT_LT(falling.transform().position().y, -0.1f);

    auto& rb = *falling.getComponent<Rigidbody>();
    rb.setIsKinematic(true);
    const float heldAt = falling.transform().position().y;
    steps(5);
    EXPECT_FLOAT_EQ(falling.transform().position().y, heldAt);
    // Gravity has to take hold again after the switch back, even though the body was held still
    // for five steps.
    rb.setIsKinematic(false);
    steps(5);
    EXPECT_LT(falling.transform().position().y, heldAt);
}

TEST_F(PhysicsFixture, DragSlowsAsOneOverOnePlusDragTimesStep) {
    GameObject& o = sphere("Body", {0, 0, 0}, 0.5f, false, Body::Dynamic);
    auto& rb = *o.getComponent<Rigidbody>();
    rb.setDrag(5);
    rb.setVelocity({10, 0, 0});
    steps(1);
    // 10 / 1.1 is about 9.09. The tolerance of 0.01 tells this from a linear 10 * (1 - 0.1) = 9.0
    // and from an exponential decay, about 9.05.
    EXPECT_NEAR(rb.velocity().x, 10 / (1 + 5 * kStep), 1e-2f);
}

TEST_F(PhysicsFixture, BadValuesAreLoggedWithTheObjectAndClamped) {
    LogCapture logs;
    GameObject& o = sphere("Odd", {0, 0, 0}, 0.5f, false, Body::Dynamic);
    o.getComponent<SphereCollider>()->setRadius(-2);
    o.getComponent<Rigidbody>()->setMass(0);
    o.getComponent<Rigidbody>()->setDrag(-1);
    EXPECT_FLOAT_EQ(o.getComponent<SphereCollider>()->radius(), 0);
    EXPECT_GT(o.getComponent<Rigidbody>()->mass(), 0);
    // One message for each of the three bad values, each naming the object.
    EXPECT_EQ(logs.count("Odd"), 3);
    EXPECT_TRUE(logs.contains("radius -2"));
    steps(2);  // and the world carries on
}

TEST_F(PhysicsFixture, SettingsSetGravityAndLayerPairs) {
    LoadContext ctx("Settings/Physics.json");
    LogCapture logs;
    // Layer names resolve through the fixture's setName calls. The second pair has a name no layer
    // bears: it is logged with the settings file's path, and the valid pair before it still
    // applies.
    physics.applySettings(Json::parse(R"({"gravity": [0, -20, 0], "queriesHitTriggers": false,
                                          "ignore": [["Bullet", "Bullet"], ["Bullet", "Nowhere"]]})"),
                          ctx);
    expectVec(physics.gravity(), {0, -20, 0});
    EXPECT_FALSE(physics.queriesHitTriggers());
    EXPECT_FALSE(Layers::collide(8, 8));
    EXPECT_TRUE(Layers::collide(8, 9));
    EXPECT_TRUE(logs.contains("Settings/Physics.json"));
    EXPECT_TRUE(logs.contains("Nowhere"));
}

// A ball on a rod of length 1 from the world origin, under gravity.
class Pendulum : public PhysicsFixture {
  protected:
    // bob and joint are already built when this body runs, bob first because the joint is added to
    // it. The anchor is in bob's local space and is set before any step.
    Pendulum() {
        physics.setGravity({0, -10, 0});
        joint.anchor = {-1, 0, 0};  // the world point (0, 0, 0)
    }
    GameObject& bob = sphere("Bob", {1, 0, 0}, 0.2f, false, Body::Dynamic);
    PointJoint& joint = bob.addComponent<PointJoint>();
};

TEST_F(Pendulum, PointJointHoldsABodyAtItsAnchorUnderGravity) {
    steps(100);
    const Vec3 p = bob.transform().position();
    EXPECT_NEAR(glm::length(p), 1, 0.05f);  // swings on a rod of length 1
    EXPECT_LT(p.y, -0.2f);
    joint.setEnabled(false);
    steps(50);
    // One second of free fall is about 5 units, well beyond the rod's length.
    EXPECT_GT(glm::length(bob.transform().position()), 2);  // free again, it falls away
}

// The joint's own body, looked up again when bodies come and go: a body taken away leaves the
// joint idle, and the one that takes its place is held as the first was.
enum class BodyChange { Replaced, Reenabled };

class JointBodyChanges : public Pendulum, public ::testing::WithParamInterface<BodyChange> {};

TEST_P(JointBodyChanges, TheJointHoldsWhateverBodyIsOnItsObject) {
    steps(20);
    Rigidbody* body = bob.getComponent<Rigidbody>();
    // Removes only the body component; the object, its collider and its joint stay. The body
    // pointer is not used again in this case.
    if (GetParam() == BodyChange::Replaced)
        world.destroyImmediate(*body);
    else
        body->setEnabled(false);
    steps(5);
    const Vec3 resting = bob.transform().position();  // no body: nothing moves it
    steps(5);
    // Compared exactly, since with no active body neither gravity nor the joint may shift the
    // object.
    EXPECT_EQ(bob.transform().position(), resting);
    if (GetParam() == BodyChange::Replaced)
        bob.addComponent<Rigidbody>();
    else
        body->setEnabled(true);
    steps(100);
    EXPECT_NEAR(glm::length(bob.transform().position()), 1, 0.05f);  // held on its rod again
}

INSTANTIATE_TEST_SUITE_P(Ways, JointBodyChanges,
                         ::testing::Values(BodyChange::Replaced, BodyChange::Reenabled));

TEST_F(PhysicsFixture, ConeTwistJointKeepsALimbAttachedAndWithinItsSwing) {
    physics.setGravity({0, -10, 0});
    GameObject& torso = box("Torso", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, false, Body::Kinematic);
    GameObject& limb = box("Limb", {0, -0.5f, 0}, {0.2f, 1, 0.2f}, false, Body::Dynamic);
    auto& joint = limb.addComponent<ConeTwistJoint>();
    joint.connectedBody = torso.getComponent<Rigidbody>();
    joint.anchor = {0, 0.5f, 0};  // the limb's top, at the world origin
    joint.axis = {0, 1, 0};
    joint.swingLimit1 = joint.swingLimit2 = 30;
    steps(1);
    limb.getComponent<Rigidbody>()->setVelocity({3, 0, 0});
    float widest = 0;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        // The torso is kinematic and stays put, so the limb's top must remain at the origin, give
        // or take what the solver lets slip.
        EXPECT_LT(glm::length(limb.transform().transformPoint({0, 0.5f, 0})), 0.05f);
        // Turning about the limb's own axis leaves its up vector as it is, so this angle measures
        // swing alone.
        widest = std::max(widest, angle(limb.transform().up(), {0, 1, 0}));
    }
    // Without this lower bound a limb that hardly moved would pass the limit check below.
    EXPECT_GT(widest, 20.0f);  // the push did swing it
    EXPECT_LT(widest, 36.0f);  // but no further than the limit allows
}

TEST_F(PhysicsFixture, DebugOutlinesFollowTheColliders) {
    box("Solid", {0, 0, 0}, {2, 2, 2}, false);
    box("Zone", {5, 0, 0}, {1, 1, 1}, true);
    std::vector<DebugLine> lines;
    physics.debugLines(lines);
    ASSERT_EQ(lines.size(), 24u);  // twelve edges a box
    // Both ends must lie in the range, and the two ranges used do not meet, so no edge counts for
    // both boxes.
    auto within = [&](const DebugLine& l, float x0, float x1) {
        return l.from.x >= x0 && l.from.x <= x1 && l.to.x >= x0 && l.to.x <= x1;
    };
    const auto solid =
        std::count_if(lines.begin(), lines.end(), [&](auto& l) { return within(l, -1, 1); });
    const auto zone =
        std::count_if(lines.begin(), lines.end(), [&](auto& l) { return within(l, 4.5f, 5.5f); });
    EXPECT_EQ(solid, 12);
    EXPECT_EQ(zone, 12);
    EXPECT_FALSE(lines.front().color == lines.back().color);  // triggers stand out
}

}  // namespace
}  // namespace physics_test
