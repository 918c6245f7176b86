/*
 * Drives a World frame by frame and checks callback order, lifetimes, transforms, searches, copies
 * of templates and events. Recorder components write each callback into the shared journal, which
 * the tests compare with the order they expect; the fixture empties it before each test, and tests
 * empty it again to drop what their set-up logged. On an active object awake and onEnable run
 * inside addComponent, while start waits for a frame. Frame times are passed in by hand, with 0.02
 * s making one fixed step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "TestComponents.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"

using namespace platform;
using namespace coretest;

namespace {

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override { journal().clear(); }
    World world;
};

// Drops every entry that contains the fragment anywhere, the label included, so labels must not
// contain a word that is filtered out.
std::vector<std::string> without(const std::vector<std::string>& j, const std::string& fragment) {
    std::vector<std::string> out;
    for (const auto& s : j)
        if (s.find(fragment) == std::string::npos) out.push_back(s);
    return out;
}

}  // namespace

TEST_F(WorldTest, CallbacksFollowTheFrameOrder) {
    auto& r = world.createObject("A").addComponent<Recorder>();
    // Set after awake and onEnable have already run, so those two carry the default "r" and the
    // entries of the frame carry "a".
    r.label = "a";
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.awake", "r.onEnable"}))
        << "creation and enable run inside addComponent";
    journal().clear();
    world.frame(0.02f);  // exactly one fixed step
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"a.start", "a.fixedUpdate", "a.update", "a.lateUpdate"}));
}

TEST_F(WorldTest, ObjectCreatedDuringUpdateStartsBeforeLateUpdate) {
    class Spawner : public Component {
      public:
        const TypeInfo& typeInfo() const override { return Component::type(); }
        bool done = false;
        void update() override {
            // Without this the spawner would make another object on every update.
            if (done) return;
            done = true;
            world().createObject("B").addComponent<Recorder>().label = "b";
        }
    };
    world.createObject("S").addComponent<Spawner>();
    world.frame(1.0f / 60);
    // The list has no "b.update": an object made during the update pass is started in the same
    // frame and joins it from lateUpdate on. Fixed steps are filtered out, so the check does not
    // depend on whether this short frame holds one.
    EXPECT_EQ(without(journal(), "fixed"),
              (std::vector<std::string>{"r.awake", "r.onEnable", "b.start", "b.lateUpdate"}));
}

TEST_F(WorldTest, FixedStepsFollowScaledTime) {
    world.createObject("A").addComponent<Recorder>();
    auto fixedCount = [] {
        return int(std::count(journal().begin(), journal().end(), "r.fixedUpdate"));
    };
    world.step(50, 0.02f);  // one second
    EXPECT_EQ(fixedCount(), 50);
    journal().clear();
    // The same 50 frames now cover 0.5 s of scaled time, which makes 25 steps of 0.02 s. At scale
    // 0 no fixed step is due, but update still runs once per frame.
    world.time().timeScale = 0.5f;
    world.step(50, 0.02f);
    EXPECT_EQ(fixedCount(), 25);
    journal().clear();
    world.time().timeScale = 0;
    world.step(10, 0.02f);
    EXPECT_EQ(fixedCount(), 0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.update"), 10);
}

TEST_F(WorldTest, FrameTimeIsClampedBeforeScaling) {
    world.time().timeScale = 0.5f;
    world.frame(2.0f);
    // The 2 s are cut to 1/3 s and then halved, giving about 0.167. Scaling first would give 1 s,
    // cut to 0.333. The unscaled value keeps the full 2 s.
    EXPECT_FLOAT_EQ(world.time().frameDeltaTime, 1.0f / 3.0f * 0.5f);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 2.0f);
}

TEST_F(WorldTest, DestroyedObjectStaysReadableUntilTheEndOfTheFrame) {
    GameObject& o = world.createObject("Doomed");
    auto& r = o.addComponent<Recorder>();
    // The Refs can be tested after the object is gone; the plain references o and r must not be
    // used after the frame below.
    Ref<GameObject> ref(o);
    Ref<Recorder> rref(r);
    world.destroy(o);
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref->name(), "Doomed");
    world.frame(1.0f / 60);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rref);
    EXPECT_NE(std::find(journal().begin(), journal().end(), "r.onDisable"), journal().end());
    EXPECT_EQ(journal().back(), "r.onDestroy");
}

TEST_F(WorldTest, DestroyWithDelayAndImmediate) {
    Ref<GameObject> later(world.createObject("Later"));
    Ref<GameObject> now(world.createObject("Now"));
    // Due after 0.5 s: 20 frames of 0.02 s reach 0.4 s, and 6 more reach 0.52 s. The immediate
    // destroy is checked before any frame has run.
    world.destroy(*later, 0.5f);
    world.destroyImmediate(*now);
    EXPECT_FALSE(now);
    world.step(20, 0.02f);  // 0.4 s
    EXPECT_TRUE(later);
    world.step(6, 0.02f);
    EXPECT_FALSE(later);
}

TEST_F(WorldTest, DeactivationCallsDisableAndReactivationEnable) {
    GameObject& parent = world.createObject("P");
    GameObject& child = world.createObject("C", &parent.transform());
    child.addComponent<Recorder>();
    journal().clear();
    // The child's own flag stays true, so only its place below an inactive parent disables it, and
    // switching the parent back on is enough to enable it again.
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.onDisable"}));
    parent.setActive(true);
    EXPECT_EQ(journal().back(), "r.onEnable");
}

TEST_F(WorldTest, InactiveObjectAwakensOnFirstActivation) {
    GameObject& o = world.createObject("Sleeper");
    // Switched off before the component is added, so awake has to wait for the first activation.
    o.setActive(false);
    o.addComponent<Recorder>();
    EXPECT_TRUE(journal().empty());
    o.setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.awake", "r.onEnable"}));
}

TEST_F(WorldTest, TransformsComposeAndReparent) {
    GameObject& a = world.createObject("A");
    GameObject& b = world.createObject("B", &a.transform());
    a.transform().setPosition({1, 0, 0});
    a.transform().setRotation(euler({0, 90, 0}));
    a.transform().setLocalScale({2, 2, 2});
    b.transform().setLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is doubled by the scale to (0, 0, 2), turned by the 90 degree yaw to (2,
    // 0, 0) and shifted by the parent's (1, 0, 0), which gives (3, 0, 0).
    const Vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, 3, 1e-5f);
    EXPECT_NEAR(p.z, 0, 1e-5f);
    // true keeps the world placement, so the parent's scale of 2 and the position 3 become the
    // local values. false, further down, keeps those local numbers and lets the object move in the
    // world.
    b.transform().setParent(nullptr, true);
    EXPECT_NEAR(b.transform().position().x, 3, 1e-5f);
    EXPECT_NEAR(b.transform().localScale().x, 2, 1e-5f);
    b.transform().setParent(&a.transform(), false);
    EXPECT_NEAR(b.transform().localPosition().x, 3, 1e-5f) << "local values kept";
    EXPECT_EQ(world.find("/A/B"), &b);
}

// A skeleton is set bone after bone, often before anything reads it: every set still moves the
// bones below and changes their versions, whether or not the chain was read in between.
TEST_F(WorldTest, SetsOnAMovedChainReachEveryTransformBelow) {
    Transform& hips = world.createObject("Hips").transform();
    Transform& spine = world.createObject("Spine", &hips).transform();
    Transform& hand = world.createObject("Hand", &spine).transform();
    spine.setLocalPosition({0, 1, 0});
    hand.setLocalPosition({0, 0, 1});
    struct Case {
        Transform* set;
        Quat turn;
        bool readFirst;
        Vec3 hand;  // where the hand is after the set
    };
    const Quat yaw90 = euler({0, 90, 0}), none = quatIdentity();
    // The rows build on each other, as the turns stay set. After the second, hips and spine each
    // add 90 degrees, so the hand's offset (0, 0, 1) points to (0, 0, -1) and the hand is at (0,
    // 1, -1). Turning the hand itself does not move it, yet its version must still change.
    const Case cases[] = {
        {&hips, yaw90, true, {1, 1, 0}},  {&spine, yaw90, false, {0, 1, -1}},
        {&hips, none, false, {1, 1, 0}},  {&spine, none, false, {0, 1, 1}},
        {&hand, yaw90, false, {0, 1, 1}}, {&hips, yaw90, true, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        // The result is thrown away; the read is there only to bring the chain up to date before
        // the set.
        if (c.readFirst) (void)hand.position();
        const uint64_t before = hand.version();
        c.set->setLocalRotation(c.turn);
        EXPECT_NE(hand.version(), before) << c.set->gameObject().name();
        const Vec3 p = hand.position();
        EXPECT_NEAR(glm::length(p - c.hand), 0, 1e-5f) << c.set->gameObject().name();
    }
}

// A transform read only for its position stays stale, and a move skips the children known stale:
// whatever was read before a move, what is read after it is the matrix product of the locals,
// and its inverse, to the bit (the position too, though worked out without the transform's own
// matrix, and the inverse though kept).
TEST_F(WorldTest, ReadsAfterMovesAreTheProductOfTheLocalsWhateverWasReadBefore) {
    std::map<std::string, Transform*> t;
    const auto make = [&](const std::string& name, Transform* parent, Vec3 p, Vec3 e, Vec3 s) {
        // A parent is looked up with t[...], which yields null for a name not yet made and would
        // quietly make a root, so parents must be made before their children.
        Transform& made = world.createObject(name, parent).transform();
        made.setLocalPosition(p);
        made.setLocalEulerAngles(e);
        made.setLocalScale(s);
        t[name] = &made;
    };
    // Uneven angles and scales that differ per axis, so that a product worked out in another order
    // is likely to differ in its last bits, which the comparisons below would show.
    make("Root", nullptr, {1.7f, -0.3f, 2.9f}, {31, -57, 12}, {1.3f, 0.7f, 2.1f});
    make("Mid", t["Root"], {-0.61f, 3.3f, 0.17f}, {-8, 143, 77}, {0.9f, 1.1f, 0.6f});
    make("Leaf", t["Mid"], {2.23f, -1.9f, 0.41f}, {66, 5, -29}, {1.7f, 0.3f, 1.9f});
    make("Side", t["Mid"], {-3.1f, 0.07f, 1.13f}, {-71, -3, 88}, {0.4f, 1.6f, 1.2f});
    // Works from the local values alone, without reading any stored world matrix. The grouping,
    // the parent's product times the local matrix, matters because floating-point products grouped
    // otherwise can round differently. It is a std::function so that it can call itself.
    const std::function<Mat4(const Transform&)> product = [&](const Transform& x) {
        const Mat4 local = trs(x.localPosition(), x.localRotation(), x.localScale());
        return x.parent() ? product(*x.parent()) * local : local;
    };
    enum class Read { Nothing, Position, Matrix, Inverse };
    struct Step {
        // May be "" only with Read::Nothing, because the other kinds look the name up and follow
        // the pointer.
        const char* read;  // read first, as `how`
        Read how;
        const char* moved;  // turned and shifted ("" for none)
        const char* look;
    };
    const auto run = [&](std::initializer_list<Step> steps) {
        for (const Step& step : steps) {
            if (step.how == Read::Position) (void)t[step.read]->position();
            if (step.how == Read::Matrix) (void)t[step.read]->localToWorldMatrix();
            if (step.how == Read::Inverse) (void)t[step.read]->worldToLocalMatrix();
            Transform& look = *t[step.look];
            // Taken after the first read and before the move, so a difference can come only from
            // the move. In every step the moved transform is the one looked at or one above it.
            const uint64_t version = look.version();
            if (*step.moved) {
                Transform& m = *t[step.moved];
                // Added to the present turn and shift, so the poses keep changing and a stale
                // result is not right by chance.
                m.setLocalRotation(quatMul(m.localRotation(), euler({13, 27, -41})));
                m.setLocalPosition(m.localPosition() + Vec3(0.37f, -1.3f, 2.9f));
                EXPECT_NE(look.version(), version) << step.moved << " moved " << step.look;
            }
            const Mat4 expected = product(look);
            // Asked for before the matrix, since reading the matrix first would refresh the
            // transform and leave the separate way of working out a position untested.
            const Vec3 at = look.position();
            // Column 3 of the matrix holds the translation; the size of a Vec3 limits the
            // comparison to its x, y and z. memcmp asks for equal bits, so even 0 and -0 count as
            // different.
            EXPECT_EQ(0, std::memcmp(&at, &expected[3], sizeof at))
                << step.read << "/" << step.moved;
            const Mat4 m = look.localToWorldMatrix();
            EXPECT_EQ(0, std::memcmp(&m, &expected, sizeof m)) << step.read << "/" << step.moved;
            const Mat4 inverse = look.worldToLocalMatrix(),
                       expectedInverse = glm::inverse(expected);
            EXPECT_EQ(0, std::memcmp(&inverse, &expectedInverse, sizeof inverse))
                << step.read << "/" << step.moved;
        }
    };
    // The first step neither reads nor moves anything, which checks the transforms as they were
    // made. The steps share one hierarchy and run in order, so each starts from the stale and
    // fresh transforms the one before it left.
    run({{"", Read::Nothing, "", "Leaf"},
         {"Leaf", Read::Matrix, "Root", "Leaf"},
         {"Side", Read::Matrix, "Mid", "Leaf"},
         {"", Read::Nothing, "Mid", "Side"},
         {"Mid", Read::Matrix, "Mid", "Leaf"},
         {"Leaf", Read::Position, "Root", "Leaf"},
         {"Leaf", Read::Matrix, "Leaf", "Leaf"},
         {"Root", Read::Matrix, "Root", "Side"},
         {"Mid", Read::Inverse, "Root", "Mid"},
         {"Leaf", Read::Inverse, "Mid", "Leaf"},
         {"Leaf", Read::Inverse, "Leaf", "Leaf"}});
    // Side now hangs below Leaf, so a move of Mid or Root has to reach it through one more level
    // than before.
    t["Side"]->setParent(t["Leaf"], true);
    run({{"Side", Read::Matrix, "Mid", "Side"},
         {"Leaf", Read::Position, "Root", "Side"},
         {"Side", Read::Inverse, "Side", "Side"}});
    // A child made after its parent has been read and moved many times must still be told of the
    // parent's next move.
    make("New", t["Mid"], {0.3f, 0.9f, -2.7f}, {12, 34, 56}, {2, 1, 1});
    run({{"New", Read::Matrix, "Mid", "New"},
         {"New", Read::Position, "Root", "New"},
         {"Mid", Read::Matrix, "Mid", "Leaf"}});
}

TEST_F(WorldTest, FindByNamePathAndTag) {
    GameObject& root = world.createObject("Root");
    GameObject& c = world.createObject("Child", &root.transform());
    c.setTag("Enemy");
    // A second object of the same name at the root: the search by name must count both, while the
    // path picks the one below Root.
    world.createObject("Child");
    EXPECT_EQ(world.find("/Root/Child"), &c);
    EXPECT_EQ(world.findWithTag("Enemy"), &c);
    EXPECT_EQ(world.findAllByName("Child").size(), 2u);
    // The tag search skips inactive objects, so the only tagged one is no longer found.
    c.setActive(false);
    EXPECT_EQ(world.findWithTag("Enemy"), nullptr);
    EXPECT_EQ(world.find("/Root/Child"), &c) << "paths find inactive objects too";
    EXPECT_EQ(world.find("/Root/Nope"), nullptr);
}

TEST_F(WorldTest, InstantiateRemapsInsideReferencesAndKeepsOutsideOnes) {
    GameObject& outside = world.createObject("Outside");
    GameObject& original = world.createTemplate("Enemy");
    auto& rootHolder = original.addComponent<Holder>();
    GameObject& gun = world.createTemplate("Gun");
    // Puts the gun inside the template, so references to it count as inside ones, while Outside
    // stays a plain object of the world.
    gun.transform().setParent(&original.transform(), false);
    auto& gunHolder = gun.addComponent<Holder>();
    rootHolder.target = Ref<GameObject>(gun);
    rootHolder.peer = Ref<Holder>(gunHolder);
    gunHolder.target = Ref<GameObject>(outside);
    rootHolder.count = 7;
    rootHolder.cells = {{{1, 2}, "a"}};

    GameObject& copy = world.instantiate(original, {5, 0, 0}, quatIdentity());
    auto* h = copy.getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    GameObject* copiedGun = &copy.transform().child(0)->gameObject();
    // References into the template must lead to the matching parts of the copy. If they were
    // copied as they are, the new enemy would point at the template's gun.
    EXPECT_EQ(h->target.get(), copiedGun);
    EXPECT_EQ(h->peer.get(), copiedGun->getComponent<Holder>());
    EXPECT_EQ(copiedGun->getComponent<Holder>()->target.get(), &outside);
    EXPECT_EQ(h->count, 7);
    EXPECT_EQ(h->cells.at(0).id, "a");
    EXPECT_FLOAT_EQ(copy.transform().position().x, 5);
    EXPECT_FALSE(copy.isTemplate());
    EXPECT_TRUE(original.isTemplate());
}

TEST_F(WorldTest, ExceptionInCallbackIsLoggedAndTheLoopGoesOn) {
    class Thrower : public Component {
      public:
        const TypeInfo& typeInfo() const override { return Component::type(); }
        void update() override { throw std::runtime_error("boom"); }
    };
    // Made before Good, so its throw comes first in the update pass and Good's update shows that
    // the pass went on.
    world.createObject("Bad").addComponent<Thrower>();
    world.createObject("Good").addComponent<Recorder>();
    LogCapture log;
    world.frame(1.0f / 60);
    EXPECT_TRUE(log.contains("Exception in update of Bad"));
    EXPECT_NE(std::find(journal().begin(), journal().end(), "r.update"), journal().end());
}

TEST_F(WorldTest, EventsDropDeadSubscribersAndRemoveOneHandler) {
    struct Listener : Component {
        const TypeInfo& typeInfo() const override { return Component::type(); }
        int hits = 0;
        void onHit() { ++hits; }
        // Adds 100 so that the total tells which handler ran: 1 means onHit alone, 101 would mean
        // that onOther was still subscribed.
        void onOther() { hits += 100; }
    };
    Event<> event;
    auto& a = world.createObject("A").addComponent<Listener>();
    GameObject& bObj = world.createObject("B");
    auto& b = bObj.addComponent<Listener>();
    event.subscribe(a, &Listener::onHit);
    event.subscribe(a, &Listener::onOther);
    event.subscribe(b, &Listener::onHit);
    event.unsubscribe(a, &Listener::onOther);
    // B goes without unsubscribing; the event has to find out by itself that the listener is dead
    // and leave it out of its size.
    world.destroyImmediate(bObj);
    event.invoke();
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(event.size(), 1u);
}

// Handlers removed in bulk while the event runs are skipped, and the one after them still runs.
TEST_F(WorldTest, RemovingHandlersDuringAnInvokeSkipsNoOther) {
    struct Listener : Component {
        const TypeInfo& typeInfo() const override { return Component::type(); }
        std::vector<std::string>* calls = nullptr;
    };
    auto& a = world.createObject("A").addComponent<Listener>();
    auto& b = world.createObject("B").addComponent<Listener>();
    auto& c = world.createObject("C").addComponent<Listener>();
    // Each round gets a new event, while the three listeners are shared.
    for (const bool clearAll : {false, true}) {
        Event<> event;
        std::vector<std::string> calls;
        // The handler takes itself out while it is running. If the later ones moved up at that
        // moment, the loop would step over b.
        event.subscribe(a, 1, [&] {
            calls.push_back("a");
            if (clearAll)
                event.clear();
            else
                event.unsubscribeAll(a);
        });
        event.subscribe(b, 1, [&] { calls.push_back("b"); });
        event.subscribe(c, 1, [&] { calls.push_back("c"); });
        event.invoke();
        const std::vector<std::string> expected =
            clearAll ? std::vector<std::string>{"a"} : std::vector<std::string>{"a", "b", "c"};
        EXPECT_EQ(calls, expected) << (clearAll ? "clear" : "unsubscribeAll");
        EXPECT_EQ(event.size(), clearAll ? 0u : 2u);
        // The second invoke shows that the removal lasted beyond the call it was made in.
        calls.clear();
        event.invoke();
        EXPECT_EQ(calls,
                  clearAll ? std::vector<std::string>{} : (std::vector<std::string>{"b", "c"}));
    }
}

// A delayed call that throws is logged; later frames run, and so do the other delayed calls.
TEST_F(WorldTest, ADelayedCallThatThrowsIsLoggedAndFramesGoOn) {
    world.createObject("Good").addComponent<Recorder>();
    int later = 0;
    world.invokeNextFrame([] { throw std::runtime_error("late boom"); });
    world.invokeNextFrame([&] { ++later; });
    // Throws an int, which a handler for std::exception alone would miss. 0.01 s is less than the
    // frame of 1/60 s, so the call is due in the same frame as the other two.
    world.invokeRealtime(0.01f, [] { throw 7; });
    LogCapture log;
    world.frame(1.0f / 60);
    // Both failures share the start of the message but only the first has a text to add, hence 1
    // match for the long form and 2 for the short one.
    EXPECT_EQ(log.count("Exception in a delayed call: late boom"), 1);
    EXPECT_EQ(log.count("Exception in a delayed call"), 2);
    EXPECT_EQ(later, 1);
    journal().clear();
    world.frame(1.0f / 60);
    // The throws must not leave the world believing that it is still inside a frame.
    EXPECT_FALSE(log.contains("called from inside a frame"));
    EXPECT_NE(std::find(journal().begin(), journal().end(), "r.update"), journal().end())
        << "the next frame ran";
}

// Components are found in the order of a walk of the scene (roots in order, each object before
// its children, an object's components in order), however they were made, and only live ones:
// not in templates, inactive objects (unless asked) or ones waiting to be destroyed.
TEST_F(WorldTest, FindComponentsInWalkOrderWhateverTheOrderOfMaking) {
    GameObject& second = world.createObject("Second");
    GameObject& first = world.createObject("First");
    // Made as a root and moved below First afterwards, so its place in the walk differs from the
    // order of making. It is also the first to get a component.
    GameObject& deep = world.createObject("Deep");
    deep.transform().setParent(&first.transform(), false);
    GameObject& hidden = world.createObject("Hidden", &second.transform());
    auto label = [](GameObject& o, const char* l) { o.addComponent<Recorder>().label = l; };
    label(deep, "deep");
    label(second, "second");
    label(hidden, "hidden");
    label(first, "first.a");
    label(first, "first.b");
    label(world.createTemplate("Template"), "template");
    label(world.createObject("Gone"), "gone");
    hidden.setActive(false);
    // Only marked here, as no frame runs before the search: Gone still exists but must already be
    // left out, even when inactive objects are asked for.
    world.destroy(*world.find("Gone"));
    auto labels = [&](bool includeInactive) {
        std::vector<std::string> out;
        for (Recorder* r : world.findObjectsOfType<Recorder>(includeInactive))
            out.push_back(r->label);
        return out;
    };
    EXPECT_EQ(labels(false), (std::vector<std::string>{"second", "first.a", "first.b", "deep"}));
    EXPECT_EQ(labels(true),
              (std::vector<std::string>{"second", "hidden", "first.a", "first.b", "deep"}));
    // The first made leaves from the front of the lists; the rest keep the walk's order.
    world.destroyImmediate(deep);
    label(world.createObject("Last"), "last");
    EXPECT_EQ(labels(true),
              (std::vector<std::string>{"second", "hidden", "first.a", "first.b", "last"}));
}

// A component without a callback of its own leaves that pass after its first call; the others
// keep their order, whichever class in their line supplies the callback.
TEST_F(WorldTest, PassesSkipComponentsWithoutTheCallbackAndKeepTheOrderOfTheRest) {
    class Quiet : public Component {
      public:
        const TypeInfo& typeInfo() const override { return Component::type(); }
    };
    // Overrides nothing itself; its callbacks come from Recorder, so they must count as present
    // and not as missing.
    class Inheriting : public Recorder {};
    class UpdateOnly : public Component {
      public:
        const TypeInfo& typeInfo() const override { return Component::type(); }
        void update() override { journal().push_back("u.update"); }
    };
    GameObject& o = world.createObject("O");
    o.addComponent<Recorder>().label = "a";
    auto& quiet = o.addComponent<Quiet>();
    o.addComponent<UpdateOnly>();
    o.addComponent<Inheriting>().label = "b";
    // The first frame logs the start calls and gives Quiet the one call after which it leaves each
    // pass; the second shows the settled order.
    world.frame(0.02f);
    journal().clear();
    world.frame(0.02f);
    const std::vector<std::string> frame{"a.fixedUpdate", "b.fixedUpdate", "a.update",
                                         "u.update",      "b.update",      "a.lateUpdate",
                                         "b.lateUpdate"};
    EXPECT_EQ(journal(), frame);
    EXPECT_TRUE(quiet.lacks(ComponentCallback::Update));
    EXPECT_FALSE(o.getComponent<Recorder>()->lacks(ComponentCallback::Update));
    // Disabled and enabled again, or destroyed, a component leaves no gap in the order.
    o.getComponent<UpdateOnly>()->setEnabled(false);
    // A frame runs while Quiet is gone and UpdateOnly is disabled, so the lists are used in that
    // state. Enabled again, u.update must return between a and b and not go to the end.
    world.destroyImmediate(quiet);
    world.frame(0.02f);
    o.getComponent<UpdateOnly>()->setEnabled(true);
    journal().clear();
    world.frame(0.02f);
    EXPECT_EQ(journal(), frame);
}

// A walk of every object started from inside another walks the same objects in the same order,
// and the outer walk goes on where it was.
TEST_F(WorldTest, WalksWithinAWalkEachSeeEveryObjectInOrder) {
    GameObject& a = world.createObject("A");
    world.createObject("A1", &a.transform());
    world.createObject("B");
    std::vector<std::string> outer, inner;
    world.forEachObject([&](GameObject& o) {
        outer.push_back(o.name());
        // Starts the second walk from the middle of the first; if both shared one position or
        // list, the outer walk would miss B or repeat an object.
        if (o.name() == "A1")
            world.forEachObject([&](GameObject& p) { inner.push_back(p.name()); });
    });
    const std::vector<std::string> all{"A", "A1", "B"};
    EXPECT_EQ(outer, all);
    EXPECT_EQ(inner, all);
}

// Components of objects shown late (a menu, a pooled shot) run among the others in the order they
// were made, whichever of them started first; destroyed, any of them leaves the rest in order.
TEST_F(WorldTest, ComponentsStartedLateRunInTheOrderTheyWereMade) {
    const auto made = [&](const std::string& label, bool active) -> GameObject& {
        GameObject& o = world.createObject(label);
        // Set before the component is added, so an inactive one does not awake or start until it
        // is shown.
        o.setActive(active);
        o.addComponent<Recorder>().label = label;
        return o;
    };
    GameObject& a = made("a", true);
    GameObject& early = made("early", false);
    GameObject& later = made("later", false);
    made("b", true);
    // A pass goes through all the labels before the next pass begins, so the names repeat once per
    // pass.
    const auto frameOf = [&](const std::vector<std::string>& labels) {
        std::vector<std::string> calls;
        for (const char* pass : {"fixedUpdate", "update", "lateUpdate"})
            for (const std::string& l : labels) calls.push_back(l + "." + pass);
        return calls;
    };
    const auto run = [&] {
        journal().clear();
        world.frame(0.02f);
        return without(without(journal(), "start"), "awake");
    };
    EXPECT_EQ(run(), frameOf({"a", "b"}));
    // later is shown one frame before early, the reverse of the order they were made in, so
    // ordering by start would put early last.
    later.setActive(true);
    EXPECT_EQ(without(run(), "onEnable"), frameOf({"a", "later", "b"}));
    early.setActive(true);
    EXPECT_EQ(without(run(), "onEnable"), frameOf({"a", "early", "later", "b"}));
    // Removes one that started late and the very first one, so the gaps fall both inside and at
    // the front of the lists.
    world.destroyImmediate(*early.getComponent<Recorder>());
    world.destroyImmediate(*a.getComponent<Recorder>());
    EXPECT_EQ(run(), frameOf({"later", "b"}));
}
