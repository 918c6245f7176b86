/*
 * Small scenes are built in a physics world, advanced by whole steps, and the contact events
 * gathered by Recorder components are compared as text such as "enter Zone". Two parameter tables
 * cover which pairs report at all and who still hears of an entry once an earlier callback has
 * changed the world. The single tests between them follow one contact over time: entry, stays,
 * exit, switching off, reparenting and destruction. Recorders are attached before the steps whose
 * events they should hear, and several tests clear the list between phases so that the next
 * comparison covers that phase alone.
 */
#include <algorithm>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Exact match of the whole text at any position, for checks where the other events in the list do
// not matter.
bool has(const std::vector<std::string>& events, const std::string& e) {
    return std::find(events.begin(), events.end(), e) != events.end();
}

// One row of the rules: what A and B are, and whether their layers, 8 and 9, may meet. B must get
// the same kind of event as A, so one expected word serves both sides.
struct PairCase {
    const char* name;
    bool triggerA;
    Body bodyA;
    bool triggerB;
    Body bodyB;
    bool layersMeet;
    const char* expected;  // the first event A gets, or "" for none
};

class PairRules : public PhysicsFixture, public ::testing::WithParamInterface<PairCase> {};

// Box sizes are full extents, so A spans -0.5 to 0.5 on x and B spans 0 to 1: they overlap by half
// from the first step. A missing event therefore comes from the rules and not from the placement.
TEST_P(PairRules, OverlapReportsOnlyWhenTheRulesAllow) {
    const PairCase& c = GetParam();
    if (!c.layersMeet) Layers::setCollide(8, 9, false);
    GameObject& a = box("A", {0, 0, 0}, {1, 1, 1}, c.triggerA, c.bodyA, 8);
    GameObject& b = box("B", {0.5f, 0, 0}, {1, 1, 1}, c.triggerB, c.bodyB, 9);
    Recorder& ra = recorder(a);
    Recorder& rb = recorder(b);
    steps(2);
    // A std::string, because the row holds a plain C string: both the test for empty and the
    // joining with the other object's name below need it.
    const std::string expected = c.expected;
    if (expected.empty()) {
        // The streamed front() is evaluated only when the expectation fails, which is when the
        // list has an element; with an empty list it is not reached.
        EXPECT_TRUE(ra.events.empty()) << ra.events.front();
        EXPECT_TRUE(rb.events.empty()) << rb.events.front();
    } else {
        // ASSERT leaves the test here, since front() on an empty list would be undefined.
        // Comparing the first event alone leaves room for what the second step adds, such as a
        // stay.
        ASSERT_FALSE(ra.events.empty());
        EXPECT_EQ(ra.events.front(), expected + " B");
        ASSERT_FALSE(rb.events.empty());
        EXPECT_EQ(rb.events.front(), expected + " A");
    }
}

// The rows add up to this: a trigger pair needs a body, kinematic or dynamic, on at least one
// side, while a solid pair needs a dynamic one. Layers kept apart silence both kinds.
INSTANTIATE_TEST_SUITE_P(
    Table, PairRules,
    ::testing::Values(
        PairCase{"StaticTriggerStaticSolid", true, Body::None, false, Body::None, true, ""},
        PairCase{"StaticTriggerStaticTrigger", true, Body::None, true, Body::None, true, ""},
        PairCase{"StaticTriggerDynamicSolid", true, Body::None, false, Body::Dynamic, true,
                 "enter"},
        PairCase{"StaticTriggerKinematicSolid", true, Body::None, false, Body::Kinematic, true,
                 "enter"},
        PairCase{"DynamicTriggerStaticSolid", true, Body::Dynamic, false, Body::None, true,
                 "enter"},
        PairCase{"KinematicTriggerStaticTrigger", true, Body::Kinematic, true, Body::None, true,
                 "enter"},
        PairCase{"KinematicTriggerKinematicTrigger", true, Body::Kinematic, true, Body::Kinematic,
                 true, "enter"},
        PairCase{"TriggerLayersApart", true, Body::None, false, Body::Dynamic, false, ""},
        PairCase{"DynamicSolidStaticSolid", false, Body::Dynamic, false, Body::None, true,
                 "collide"},
        PairCase{"DynamicSolidKinematicSolid", false, Body::Dynamic, false, Body::Kinematic, true,
                 "collide"},
        PairCase{"KinematicSolidStaticSolid", false, Body::Kinematic, false, Body::None, true, ""},
        PairCase{"KinematicSolidKinematicSolid", false, Body::Kinematic, false, Body::Kinematic,
                 true, ""},
        PairCase{"SolidLayersApart", false, Body::Dynamic, false, Body::None, false, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// The zone reaches from -1 to 1 and the mover has radius 0.25, so at x = -3 and x = 3 it is well
// clear. The three steps inside give one enter and two stays; of the two steps after leaving, the
// first gives the exit and the second nothing.
TEST_F(PhysicsFixture, EnterOnceStayEachStepExitAfterLeaving) {
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& mover = sphere("Mover", {-3, 0, 0}, 0.25f, false, Body::Kinematic);
    Recorder& r = recorder(zone);
    steps(1);
    mover.transform().setPosition({0, 0, 0});
    steps(3);
    mover.transform().setPosition({3, 0, 0});
    steps(2);
    EXPECT_EQ(r.events,
              (std::vector<std::string>{"enter Mover", "stay Mover", "stay Mover", "exit Mover"}));
}

TEST_F(PhysicsFixture, StayIsOncePerStepNotPerFrame) {
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    sphere("Mover", {0, 0, 0}, 0.25f, false, Body::Kinematic);
    Recorder& r = recorder(zone);
    steps(1);  // the entry
    // Dropping the entry leaves the stays of the six short frames as the whole list; a stay per
    // frame would show up as six.
    r.events.clear();
    world.step(6, kStep / 3);  // six frames, two physics steps
    EXPECT_EQ(r.events, (std::vector<std::string>{"stay Mover", "stay Mover"}));
}

// Switching off ends contacts silently, for the object, the collider alone, or destruction.
TEST_F(PhysicsFixture, LeavingTheWorldEndsContactsWithoutExitAndReturningEntersAgain) {
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& mover = sphere("Mover", {0, 0, 0}, 0.25f, false, Body::Kinematic);
    Recorder& r = recorder(zone);
    steps(2);
    ASSERT_EQ(r.events.front(), "enter Mover");

    r.events.clear();
    // The list was just cleared, so an exit caused by the switch-off would be seen in these two
    // steps.
    mover.setActive(false);
    steps(2);
    EXPECT_TRUE(r.events.empty());
    mover.setActive(true);
    steps(1);
    EXPECT_EQ(r.events, std::vector<std::string>{"enter Mover"});

    r.events.clear();
    // No check between off and on is needed: an exit from the disabled step would stand before the
    // enter in the final comparison.
    mover.getComponent<SphereCollider>()->setEnabled(false);
    steps(1);
    mover.getComponent<SphereCollider>()->setEnabled(true);
    steps(1);
    EXPECT_EQ(r.events, std::vector<std::string>{"enter Mover"});

    // Destruction waits for the end of the frame, so that frame's step still stays.
    r.events.clear();
    world.destroy(mover);
    // The first step gives the stay, the second runs with the mover gone and must add neither a
    // stay nor an exit.
    steps(2);
    EXPECT_EQ(r.events, std::vector<std::string>{"stay Mover"});
}

// The collider sits on a child without a body of its own, under a root that has one. Both objects
// hear of the zone, but the zone is told the collider's object, "Part", and not the body's.
TEST_F(PhysicsFixture, EventsReachTheBodyObjectAndDisabledComponents) {
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& root = world.createObject("Root");
    root.transform().setPosition({0, 0, 0});
    root.addComponent<Rigidbody>().setIsKinematic(true);
    Recorder& onRoot = recorder(root);
    GameObject& part = world.createObject("Part", &root.transform());
    Recorder& onPart = recorder(part);
    // Disabling the component does not take it off the receivers; the entry is still expected on
    // it below.
    onPart.setEnabled(false);
    part.addComponent<SphereCollider>().setRadius(0.3f);
    Recorder& onZone = recorder(zone);
    steps(1);
    EXPECT_EQ(onPart.events, std::vector<std::string>{"enter Zone"});
    EXPECT_EQ(onRoot.events, std::vector<std::string>{"enter Zone"});
    EXPECT_EQ(onZone.events, std::vector<std::string>{"enter Part"});
}

// The receivers of a part's reports, between steps of a stay: a component added to the body's
// object hears from then on, one destroyed no more, a part moved to another body reaches that
// body's object, and one moved off every body (a static solid then, which static zones do not
// meet) hears its exit on its own object alone.
TEST_F(PhysicsFixture, ReportsFollowTheComponentsAndTheBodyOfTheMoment) {
    box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto body = [&](const char* name) -> GameObject& {
        GameObject& o = world.createObject(name);
        o.addComponent<Rigidbody>().setIsKinematic(true);
        return o;
    };
    GameObject& first = body("First");
    GameObject& second = body("Second");
    GameObject& part = world.createObject("Part", &first.transform());
    part.addComponent<SphereCollider>().setRadius(0.3f);
    Recorder& onPart = recorder(part);
    steps(1);  // entered
    // Added while the contact already lasts, so its first event is a stay; no enter is made up for
    // it.
    Recorder& late = recorder(first);
    steps(1);
    EXPECT_EQ(late.events, std::vector<std::string>{"stay Zone"});
    // The replacement is added before the old recorder is destroyed, so one step shows both
    // changes. The reference to the destroyed one must not be used after the next line.
    auto& another = first.addComponent<Recorder>();
    world.destroyImmediate(late);
    steps(1);
    EXPECT_EQ(another.events, std::vector<std::string>{"stay Zone"});
    Recorder& onSecond = recorder(second);
    // The change of body does not restart the contact: the second body's object starts with a
    // stay, and the first one gets no exit.
    part.transform().setParent(&second.transform());
    steps(1);
    EXPECT_EQ(another.events.size(), 1u);  // the first body no longer hears
    EXPECT_EQ(onSecond.events, std::vector<std::string>{"stay Zone"});
    part.transform().setParent(nullptr);
    steps(1);
    EXPECT_EQ(onSecond.events.size(), 1u);
    // One event for each of the five steps: the entry, a stay under the first body twice, a stay
    // under the second, and the exit once the part has no body.
    EXPECT_EQ(onPart.events, (std::vector<std::string>{"enter Zone", "stay Zone", "stay Zone",
                                                       "stay Zone", "exit Zone"}));
}

// The floor's top is at -0.5 + 0.5 = 0, so the unit crate rests with its centre at 0.5. It drops
// 1.5 and lands at about sqrt(2 * 9.81 * 1.5) = 5.4, well past the -1 asked of the relative
// velocity. Lying there for the remaining steps must not report a second collision.
TEST_F(PhysicsFixture, FallingBodyCollidesOnceAndRestsOnTheFloor) {
    physics.setGravity({0, -9.81f, 0});
    GameObject& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10}, false);
    GameObject& crate = box("Crate", {0, 2, 0}, {1, 1, 1}, false, Body::Dynamic);
    Recorder& r = recorder(crate);
    recorder(floor);
    steps(150);
    EXPECT_EQ(r.events, std::vector<std::string>{"collide Floor"});
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(r.lastCollision.collider, floor.getComponent<BoxCollider>());
    ASSERT_GT(r.lastCollision.contactCount, 0);
    EXPECT_GT(r.lastCollision.contacts[0].normal.y, 0.9f);  // from the floor up to the crate
    EXPECT_LT(r.lastCollision.relativeVelocity.y, -1.0f);   // it was falling onto the floor
    EXPECT_TRUE(has(floor.getComponent<Recorder>()->events, "collide Crate"));
}

TEST_F(PhysicsFixture, CallbackThatDestroysTheOtherColliderAtOnceIsSafe) {
    struct Killer : Recorder {
        void onTriggerEnter(Collider& c) override {
            // Recorded first, as the name is read from the collider, which is gone after the next
            // line.
            Recorder::onTriggerEnter(c);
            world().destroyImmediate(c.gameObject());
        }
    };
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.addComponent<Killer>();
    sphere("Bullet", {0, 0, 0}, 0.1f, true, Body::Dynamic);
    steps(2);
    // Exactly one event: the second step must not report a stay or an exit for the destroyed
    // collider.
    EXPECT_EQ(zone.getComponent<Killer>()->events, std::vector<std::string>{"enter Bullet"});
    EXPECT_EQ(world.find("Bullet"), nullptr);
}

// What a callback on the side of a pair that hears first may do before the other side hears of
// it: the other side, and a later receiver on the first side's object, hear of it while they are
// in the world still.
enum class Deed { Nothing, DisablesOther, DisablesAndEnablesOther, DestroysOther, DestroysNext };

struct DeedCase {
    const char* name;
    Deed deed;
    std::vector<std::string> heard;  // who heard of the entry, in order
};

class CallbackDeeds : public PhysicsFixture, public ::testing::WithParamInterface<DeedCase> {};

TEST_P(CallbackDeeds, LaterReceiversHearOnlyWhileInTheWorld) {
    // All listeners write to one shared list, so it shows the order across both objects. The
    // override does not call Recorder's own handler, which leaves that list as the sole record.
    struct Listener : Recorder {
        std::string name;
        std::vector<std::string>* heard = nullptr;
        Deed deed = Deed::Nothing;
        Listener* next = nullptr;
        void onTriggerEnter(Collider& c) override {
            heard->push_back(name);
            switch (deed) {
                case Deed::Nothing:
                    break;
                case Deed::DisablesOther:
                    c.setEnabled(false);
                    break;
                case Deed::DisablesAndEnablesOther:
                    c.setEnabled(false);
                    c.setEnabled(true);
                    break;
                case Deed::DestroysOther:
                    world().destroyImmediate(c.gameObject());
                    break;
                case Deed::DestroysNext:
                    world().destroyImmediate(*next);
                    break;
            }
        }
    };
    std::vector<std::string> heard;
    auto listen = [&](GameObject& o, const char* name) -> Listener& {
        auto& l = o.addComponent<Listener>();
        l.name = name;
        l.heard = &heard;
        return l;
    };
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& shot = sphere("Shot", {0, 0, 0}, 0.1f, false, Body::Kinematic);
    auto id = [](GameObject& o) { return o.getComponent<Collider>()->id().packed(); };
    // Which side hears first depends on the ids, so the doer is placed by comparing them rather
    // than by assuming an order of creation.
    const bool zoneFirst = id(zone) < id(shot);  // the lower id's side hears first
    GameObject& first = zoneFirst ? zone : shot;
    Listener& doer = listen(first, "doer");
    doer.deed = GetParam().deed;
    // Added after the doer on the same object, and so expected to hear after it; this is also the
    // component that DestroysNext removes before its turn.
    doer.next = &listen(first, "next");
    listen(zoneFirst ? shot : zone, "other");
    steps(1);
    EXPECT_EQ(heard, GetParam().heard);
}

// Disabling or destroying the other side silences "other" but not "next", whose own object is
// untouched. Off and on again within the callback counts as still being in the world, so all three
// hear. Destroying "next" skips it alone, and the report still goes on to "other".
INSTANTIATE_TEST_SUITE_P(
    Table, CallbackDeeds,
    ::testing::Values(DeedCase{"Nothing", Deed::Nothing, {"doer", "next", "other"}},
                      DeedCase{"DisablesOther", Deed::DisablesOther, {"doer", "next"}},
                      DeedCase{"DisablesAndEnablesOther",
                               Deed::DisablesAndEnablesOther,
                               {"doer", "next", "other"}},
                      DeedCase{"DestroysOther", Deed::DestroysOther, {"doer", "next"}},
                      DeedCase{"DestroysNext", Deed::DestroysNext, {"doer", "other"}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace physics_test
