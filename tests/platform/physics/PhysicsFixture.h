/*
 * Gives each test a World of its own with a PhysicsWorld in it. Tests place objects through box
 * and sphere, which share withCollider, put a Recorder on the object whose contacts matter,
 * advance time with steps, and then read the recorded events or query physics. Layer names and
 * collision pairs are static state outside the World, so the fixture resets them on the way in and
 * on the way out.
 */
#pragma once
// A world with physics, no gravity unless a test asks for it, one physics step per frame, and
// helpers to place boxes and spheres with or without bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace physics_test {

using namespace platform;

// Writes every contact callback it gets as "<kind> <other object>".
class Recorder : public Component {
  public:
    PLATFORM_TYPE()
    std::vector<std::string> events;
    // Holds the latest collision entry only; the trigger callbacks leave it alone.
    Collision lastCollision;

    void onTriggerEnter(Collider& c) override {
        events.push_back("enter " + c.gameObject().name());
    }
    void onTriggerStay(Collider& c) override { events.push_back("stay " + c.gameObject().name()); }
    void onTriggerExit(Collider& c) override { events.push_back("exit " + c.gameObject().name()); }
    void onCollisionEnter(const Collision& c) override {
        events.push_back("collide " + c.gameObject->name());
        lastCollision = c;
    }
};

enum class Body { None, Dynamic, Kinematic };

class PhysicsFixture : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.02f;

    PhysicsFixture() {
        Layers::reset();
        Layers::setName(8, "Bullet");
        Layers::setName(9, "Enemy");
        Layers::setName(10, "Wall");
        physics.setGravity({0, 0, 0});
    }
    ~PhysicsFixture() override { Layers::reset(); }

    GameObject& box(const std::string& name, Vec3 at, Vec3 size, bool trigger,
                    Body body = Body::None, int layer = 0) {
        return withCollider<BoxCollider>(name, at, trigger, body, layer,
                                         [&](BoxCollider& c) { c.setSize(size); });
    }

    GameObject& sphere(const std::string& name, Vec3 at, float radius, bool trigger,
                       Body body = Body::None, int layer = 0) {
        return withCollider<SphereCollider>(name, at, trigger, body, layer,
                                            [&](SphereCollider& c) { c.setRadius(radius); });
    }

    // Reuses the Recorder already on the object, so asking twice does not leave two of them there.
    static Recorder& recorder(GameObject& o) {
        if (auto* r = o.getComponent<Recorder>()) return *r;
        return o.addComponent<Recorder>();
    }

    void steps(int n) { world.step(n, kStep); }

    // physics refers to the subsystem handed to world, so world has to be declared, and thereby
    // built, first.
    World world;
    PhysicsWorld& physics = world.addSubsystem(std::make_unique<PhysicsWorld>());

  private:
    template <class C, class Size>
    GameObject& withCollider(const std::string& name, Vec3 at, bool trigger, Body body, int layer,
                             Size size) {
        GameObject& o = world.createObject(name);
        o.setLayer(layer);
        o.transform().setPosition(at);
        auto& c = o.addComponent<C>();
        size(c);
        c.setIsTrigger(trigger);
        // Body::None adds no Rigidbody at all, which leaves a static collider; the other two
        // differ only in the kinematic flag.
        if (body != Body::None) o.addComponent<Rigidbody>().setIsKinematic(body == Body::Kinematic);
        return o;
    }
};

}  // namespace physics_test
