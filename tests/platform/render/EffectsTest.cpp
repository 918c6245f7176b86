// Particle systems and trails, stepped by the world's frames.
#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/TrailRenderer.h"

namespace platform::render {
namespace {

class Particles : public ::testing::Test {
  protected:
    ParticleSystem& add(Vec3 at = {0, 0, 0}) {
        GameObject& o = world_.createObject("Effect");
        o.transform().setPosition(at);
        auto& ps = o.addComponent<ParticleSystem>();
        // Rate 0, so that a case gets only the particles it asks for by burst, emit or its own
        // rate.
        ps.setEmissionRate(0);
        return ps;
    }
    World world_;
};

TEST_F(Particles, BurstsEmitTheirCountAtTheirTimeInEachCycle) {
    ParticleSystem& ps = add();
    // A new system plays without being told to, so it is stopped first; play() then starts the
    // cycle with these bursts.
    ps.stop(true);
    ps.setBursts({{0, 12}, {0.5f, 5}});
    ps.setDuration(1);
    // Longer than the 1.08 s run, so the count only grows: 12, then 12 + 5 = 17, then 17 + 12 =
    // 29.
    ps.setStartLifetime(3);
    ps.play();
    EXPECT_EQ(ps.particleCount(), 12) << "a burst at time 0 fires on play";
    world_.step(20);  // 0.33 s
    EXPECT_EQ(ps.particleCount(), 12);
    world_.step(15);  // 0.58 s
    EXPECT_EQ(ps.particleCount(), 17);
    world_.step(30);  // 1.08 s: the next cycle's first burst
    EXPECT_EQ(ps.particleCount(), 29);
}

TEST_F(Particles, RateEmitsOverTimeAndParticlesDieAtTheirLifetime) {
    ParticleSystem& ps = add();
    ps.setEmissionRate(30);
    ps.setStartLifetime(0.5f);
    world_.step(15);  // 0.25 s
    // 30 a second for 0.25 s is 7.5, hence the tolerance of 1.
    EXPECT_NEAR(ps.particleCount(), 7, 1);
    world_.step(60);  // steady state: rate x lifetime
    EXPECT_NEAR(ps.particleCount(), 15, 1);
    ps.stop();
    EXPECT_GT(ps.particleCount(), 0) << "stopping lets live particles finish";
    // 31 frames are 0.52 s, just past the 0.5 s that the youngest particle can live.
    world_.step(31);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());
}

TEST_F(Particles, EmissionOffStopsNewParticlesOnly) {
    ParticleSystem& ps = add();
    ps.setEmissionRate(60);
    world_.step(10);
    const int before = ps.particleCount();
    ps.setEmissionEnabled(false);
    world_.step(10);
    // Not an equality, as particles may die in these frames while none are added.
    EXPECT_LE(ps.particleCount(), before);
    EXPECT_TRUE(ps.isPlaying());
    ps.emit(4);
    EXPECT_GE(ps.particleCount(), 4) << "an explicit emit ignores the switch";
}

TEST_F(Particles, BurstEventFiresEveryBurstOnceAndStopsWhenNotLooping) {
    ParticleSystem& ps = add();
    ps.stop(true);
    ps.setLoop(false);
    ps.setDuration(0.2f);
    ps.setBursts({{0, 3}, {0.1f, 4}});
    ps.sendBurstEvent();
    EXPECT_EQ(ps.particleCount(), 7);
    // 30 frames are 0.5 s, past both burst times and the 0.2 s cycle, so a burst still pending
    // would show.
    world_.step(30);
    EXPECT_EQ(ps.particleCount(), 7) << "the cycle's bursts are not fired again";
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(Particles, GravityAndSpeedMoveParticlesInWorldOrLocalSpace) {
    ParticleSystem& local = add({10, 0, 0});
    ParticleSystem& world = add({10, 0, 0});
    for (ParticleSystem* ps : {&local, &world}) {
        ps->setStartSpeed(0);
        ps->setGravityModifier(1);
        // Radius 0 and speed 0 leave gravity as the only cause of movement, so x shows the space
        // alone.
        ps->setShape(EmitShape::Sphere, 0);
        ps->setStartLifetime(5);
    }
    world.setSimulationSpace(SimulationSpace::World);
    local.emit(1);
    world.emit(1);
    world_.step(60);
    EXPECT_NEAR(local.particles()[0].position.x, 0, 1e-4f) << "kept relative to the system";
    EXPECT_NEAR(world.particles()[0].position.x, 10, 1e-4f) << "emitted at the system's place";
    // Half of 9.81 times 1 s squared is 4.9; the tolerance covers the error of moving in 60
    // frames.
    EXPECT_NEAR(world.particles()[0].position.y, -0.5f * 9.81f, 0.2f);
    // Moving the system afterwards does not drag world-space particles along.
    world.transform().setPosition({0, 0, 0});
    world_.step(1);
    EXPECT_NEAR(world.particles()[0].position.x, 10, 1e-4f);
}

TEST_F(Particles, SizeAndColourGoFromStartToEndOverLife) {
    ParticleSystem& ps = add();
    ps.setSize(1, 3);
    ps.setColor({1, 0, 0, 1}, {0, 0, 1, 0});
    // A quarter through its life: size is 1 + 0.25 x 2 = 1.5, and red and alpha fall to 0.75 as
    // blue climbs to 0.25.
    Particle p{{}, {}, 0.25f, 1};
    EXPECT_FLOAT_EQ(ps.sizeAt(p), 1.5f);
    EXPECT_EQ(ps.colorAt(p), (Color{0.75f, 0, 0.25f, 0.75f}));
}

TEST_F(Particles, QualityDensityScalesBurstsButNotExplicitEmits) {
    QualityTable table;
    LoadContext ctx;
    // The table has a single level, so its density of 0.5 is the one in force.
    readFields(QualityTable::type(), &table,
               Json::parse(R"({"levels": [{"name": "Low", "particleDensity": 0.5}]})"), ctx);
    table.loaded();
    QualitySettings::of(world_).setTable(table);
    ParticleSystem& ps = add();
    ps.stop(true);
    ps.setBursts({{0, 10}});
    ps.sendBurstEvent();
    // 10 x 0.5 = 5; the 3 emitted outright are then added whole, giving 8.
    EXPECT_EQ(ps.particleCount(), 5);
    ps.emit(3);
    EXPECT_EQ(ps.particleCount(), 8);
}

TEST_F(Particles, EffectsLeaveTheGameRandomSequenceAlone) {
    Random::initState(7);
    const int expected = Random::range(0, 1000);
    // The same seed replays the same first draw, so particles drawing from the shared sequence
    // would shift the result below.
    Random::initState(7);
    ParticleSystem& ps = add();
    ps.emit(50);
    EXPECT_EQ(Random::range(0, 1000), expected);
}

class Trails : public ::testing::Test {
  protected:
    Trails() : trail_(world_.createObject("Comet").addComponent<TrailRenderer>()) {
        trail_.setTime(0.5f);
    }
    void moveAndStep(Vec3 to, int frames = 1) {
        // Set before the frames run, so the trail sees the new place in the first of them.
        trail_.transform().setPosition(to);
        world_.step(frames);
    }
    World world_;
    TrailRenderer& trail_;
};

TEST_F(Trails, PointsAreDroppedAsTheObjectMovesAndExpireAfterTheTime) {
    moveAndStep({0, 0, 0});
    moveAndStep({0.05f, 0, 0});  // closer than the minimum distance
    EXPECT_EQ(trail_.points().size(), 1u);
    moveAndStep({1, 0, 0});
    moveAndStep({2, 0, 0});
    EXPECT_EQ(trail_.points().size(), 3u);
    world_.step(40);  // standing still for 0.66 s
    EXPECT_EQ(trail_.points().size(), 1u) << "only the point where it stands is renewed";
}

TEST_F(Trails, NegativeTimeClearsAndKeepsTheTrailEmpty) {
    moveAndStep({0, 0, 0});
    moveAndStep({1, 0, 0});
    trail_.setTime(-1);
    moveAndStep({5, 0, 0});
    EXPECT_TRUE(trail_.points().empty());
    // The time is restored only after the move to 5, so the trail restarts at 6 with one point and
    // no link to 1 or 5.
    trail_.setTime(0.5f);
    moveAndStep({6, 0, 0});
    ASSERT_EQ(trail_.points().size(), 1u);
    EXPECT_EQ(trail_.points()[0].position, Vec3(6, 0, 0)) << "no streak from before the jump";
}

TEST_F(Trails, WidthAndColourFadeWithAge) {
    trail_.setWidth(1, 0);
    trail_.setColor({1, 1, 1, 1}, {1, 1, 1, 0});
    EXPECT_FLOAT_EQ(trail_.widthAt(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(trail_.colorAt(1).a, 0);
    const TrailRenderer::Point p{{}, 0};
    // Made at 0 and looked at 0.25 s later, with the constructor's trail time of 0.5 s: half its
    // life.
    EXPECT_FLOAT_EQ(trail_.ageFraction(p, 0.25), 0.5f);
}

}  // namespace
}  // namespace platform::render
