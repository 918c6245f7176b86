// Shots are made, changed and destroyed between steps by the hundred. What enters Bullet's world
// waits for the next step or query, so these cases hold a shot to what it was when it was
// looked at: its last layer and settings, and nothing of it once it is gone.
#include <fmt/format.h>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// A zone on the Wall layer, which the Bullet layer does not meet.
class Shots : public PhysicsFixture {
  protected:
    Shots() {
        Layers::setCollide(8, 10, false);
        zone = &box("Zone", {0, 0, 0}, {2, 2, 2}, true, Body::None, 10);
    }

    // Made as the shot prefab is: the body first, then its trigger sphere.
    GameObject& shot(Vec3 at, int layer) {
        GameObject& o = world.createObject("Shot");
        o.setLayer(layer);
        o.transform().setPosition(at);
        auto& body = o.addComponent<Rigidbody>();
        body.setUseGravity(false);
        auto& sphere = o.addComponent<SphereCollider>();
        sphere.setRadius(0.1f);
        sphere.setIsTrigger(true);
        return o;
    }

    bool zoneSeesAShot() {
        for (Collider* c : physics.overlapSphere({0, 0, 0}, 0.5f))
            if (c->gameObject().name() == "Shot") return true;
        return false;
    }

    GameObject* zone = nullptr;
};

// The shooter sets the layer and the push right after making the shot.
TEST_F(Shots, ALayerGivenBeforeTheFirstStepIsTheOneThatMeets) {
    struct Case {
        int made;
        int given;
        std::vector<std::string> zoneEvents;
    };
    const Case cases[] = {
        {8, 9, {"enter Shot", "stay Shot"}},
        {9, 8, {}},
        {8, 8, {}},
    };
    for (const Case& c : cases) {
        GameObject& s = shot({-0.5f, 0, 0}, c.made);
        s.getComponent<Rigidbody>()->addForce({5, 0, 0}, ForceKind::Impulse);
        s.setLayer(c.given);
        Recorder& r = recorder(*zone);
        r.events.clear();
        steps(2);
        EXPECT_EQ(r.events, c.zoneEvents) << c.made << " -> " << c.given;
        EXPECT_NEAR(s.transform().position().x, -0.5f + 5 * 2 * kStep, 1e-3f)
            << c.made << " -> " << c.given;
        world.destroyImmediate(s);
    }
}

// A query between the making and the destruction sees the shot; nothing after does.
TEST_F(Shots, MadeAndDestroyedBetweenStepsLeavesNothingBehind) {
    Recorder& r = recorder(*zone);
    steps(1);
    GameObject& s = shot({0, 0, 0}, 9);
    EXPECT_TRUE(zoneSeesAShot());
    s.setLayer(0);
    EXPECT_TRUE(zoneSeesAShot());
    world.destroyImmediate(s);
    EXPECT_FALSE(zoneSeesAShot());
    steps(2);
    EXPECT_TRUE(r.events.empty()) << r.events.front();

    // Never looked at before it went.
    world.destroyImmediate(shot({0, 0, 0}, 9));
    steps(2);
    EXPECT_TRUE(r.events.empty()) << r.events.front();
    EXPECT_FALSE(zoneSeesAShot());
}

// A shot destroyed inside the zone ends its overlap without an exit, on both sides, and the
// zone meets the next shot as new.
TEST_F(Shots, DestroyedInsideAZoneEndsWithoutExitAndTheNextShotEnters) {
    Recorder& r = recorder(*zone);
    GameObject& first = shot({0, 0, 0}, 9);
    Recorder& onShot = recorder(first);
    steps(1);
    ASSERT_EQ(r.events, std::vector<std::string>{"enter Shot"});
    ASSERT_EQ(onShot.events, std::vector<std::string>{"enter Zone"});
    world.destroyImmediate(first);
    shot({0.2f, 0, 0}, 9);
    steps(2);
    EXPECT_EQ(r.events, (std::vector<std::string>{"enter Shot", "enter Shot", "stay Shot"}));
}

// A fast shot is met by each zone in exactly the steps its sphere overlaps one (where it was as
// the step began), going and after it turns back: 0.6 m a step through zones 0.2 m thick, so the
// third zone lies between two of its places and is never met.
TEST_F(Shots, AFastShotMeetsZonesOnlyInTheStepsItOverlapsThem) {
    std::vector<Recorder*> zones;
    for (float x : {2.0f, 4.0f, 6.0f})
        zones.push_back(&recorder(box(fmt::format("Z{}", int(x)), {x, 0, 5}, {0.2f, 1, 1}, true)));
    GameObject& s = shot({-0.3f, 0, 5}, 9);
    auto& body = *s.getComponent<Rigidbody>();
    body.setVelocity({30, 0, 0});
    std::vector<std::string> log;
    auto step = [&](int n) {
        steps(1);
        for (Recorder* z : zones) {
            for (const std::string& e : z->events)
                if (e.rfind("stay", 0) != 0)
                    log.push_back(std::to_string(n) + " " + e + " at " + z->gameObject().name());
            z->events.clear();
        }
    };
    for (int n = 1; n <= 12; ++n) step(n);  // met at x = -0.3 + 0.6 (n - 1)
    body.setVelocity({-30, 0, 0});
    for (int n = 13; n <= 21; ++n) step(n);  // back from x = 6.9 to 2.1
    EXPECT_EQ(log, (std::vector<std::string>{"5 enter Shot at Z2", "6 exit Shot at Z2",
                                             "8 enter Shot at Z4", "9 exit Shot at Z4",
                                             "18 enter Shot at Z4", "19 exit Shot at Z4",
                                             "21 enter Shot at Z2"}));
}

}  // namespace
}  // namespace physics_test
