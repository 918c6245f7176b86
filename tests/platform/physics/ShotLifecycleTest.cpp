// Shots are made, changed and destroyed between steps by the hundred. What enters Bullet's world
// waits for the next step or query, so these cases hold a shot to what it was when it was
// looked at: its last layer and settings, and nothing of it once it is gone.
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

}  // namespace
}  // namespace physics_test
