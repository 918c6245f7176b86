/*
 * Exercises haptics, analytics and the object pool, each attached to a world of the test's own.
 * Haptics and analytics pass their calls to a backend: the default one records them so a test can
 * read them back, and a test can replace it with one that writes to a device or a file. The pool
 * is followed through spawn, despawn and spawn again, comparing addresses to see whether an object
 * was reused.
 */
#include <gtest/gtest.h>

#include <string>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"
#include "platform/services/ObjectPool.h"

namespace platform::services {
namespace {

TEST(HapticsService, RecordsEveryPresetInOrderUntilADeviceIsSet) {
    World world;
    Haptics& h = Haptics::current();
    h.play(HapticPreset::LightImpact);
    h.play(HapticPreset::Failure);
    h.play(HapticPreset::LightImpact);
    // The cast to a reference throws if the backend is of another type, so this line also checks
    // that recording is the default.
    auto& recorded = dynamic_cast<RecordingHaptics&>(h.backend());
    EXPECT_EQ(recorded.played(),
              (std::vector<HapticPreset>{HapticPreset::LightImpact, HapticPreset::Failure,
                                         HapticPreset::LightImpact}));
}

TEST(HapticsService, DeviceWithoutControllerWritesATraceLine) {
    World world;
    LogCapture log;
    Haptics::of(world).setBackend(makeDeviceHaptics());
    Haptics::of(world).play(HapticPreset::HeavyImpact);
    // Test machines have no game controller; one plugged in would rumble instead.
    EXPECT_TRUE(log.contains("Haptic heavy impact"));
}

class AnalyticsFile : public ::testing::Test {
  protected:
    // The backend appends, so lines left by an earlier run would break the event counts. The
    // folder is only removed, not made again: creating it is left to the backend or to the test.
    void SetUp() override {
        // A folder per test: CTest runs the tests of this file in parallel.
        dir_ = std::filesystem::path(VANTOREL_BINARY_DIR) /
               (std::string("analytics_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
    }
    // Reads the file afresh on each call. A file that is not there gives an empty list, and a line
    // that is not valid JSON throws.
    std::vector<Json> lines() const {
        std::vector<Json> out;
        std::ifstream in(dir_ / FileAnalytics::kFileName);
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
        return out;
    }
    std::filesystem::path dir_;
};

TEST_F(AnalyticsFile, AppendsOneJsonLinePerEventAcrossSessions) {
    // Each pass has its own world and backend, both gone at the end of the pass, so the second
    // session has to add to a file it did not create.
    for (int session = 0; session < 2; ++session) {
        World world;
        Analytics& a = Analytics::of(world);
        a.setBackend(std::make_unique<FileAnalytics>(dir_ / FileAnalytics::kFileName));
        // Thirty steps give the time of 0.5 expected below, which is sixty steps to a second.
        world.step(30);
        a.levelStarted(session);
        session == 0 ? a.levelFailed() : a.levelCompleted();
    }
    const auto events = lines();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], (Json{{"event", "levelStarted"}, {"level", 0}, {"time", 0.5}}));
    EXPECT_EQ(events[1]["event"], "levelFailed");
    EXPECT_EQ(events[1]["level"], 0);
    EXPECT_EQ(events[2]["level"], 1) << "appended after the first session's lines";
    EXPECT_EQ(events[3]["event"], "levelCompleted");
}

TEST_F(AnalyticsFile, UnwritableFileIsSaidOnceAndTheGameGoesOn) {
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "blocker") << "a file where a folder should be";
    LogCapture log;
    World world;
    Analytics& a = Analytics::of(world);
    // The path runs through a regular file as if it were a folder, so neither the folder nor the
    // file can be created.
    a.setBackend(std::make_unique<FileAnalytics>(dir_ / "blocker" / FileAnalytics::kFileName));
    a.levelStarted(3);
    a.levelCompleted();
    // Two events were sent but one line is expected: the failure is not repeated for each event.
    EXPECT_EQ(log.count("Analytics: cannot append to"), 1);
}

TEST(AnalyticsService, RecordsEventsWithTheStartedLevel) {
    World world;
    Analytics& a = Analytics::current();
    // Sent before any level has started, so the event is still recorded but has no level field.
    a.levelCompleted();
    a.levelStarted(4);
    a.levelFailed();
    const auto& events = dynamic_cast<RecordingAnalytics&>(a.backend()).events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FALSE(events[0].contains("level")) << "nothing was started yet";
    EXPECT_EQ(events[1]["level"], 4);
    EXPECT_EQ(events[2]["event"], "levelFailed");
    EXPECT_EQ(events[2]["level"], 4);
}

// Supplies a template to spawn from and an object to use as a parent. The world is declared first
// because both references come from it.
class Pool : public ::testing::Test {
  protected:
    Pool() : coin_(world_.createTemplate("Coin")), parent_(world_.createObject("Canvas")) {}
    World world_;
    GameObject& coin_;
    GameObject& parent_;
};

TEST_F(Pool, DespawnedInstancesAreReusedAndPlacedAgain) {
    ObjectPool& pool = ObjectPool::of(world_);
    GameObject& first = pool.spawn(coin_, {1, 2, 3}, euler({0, 90, 0}), &parent_.transform());
    EXPECT_TRUE(first.activeInHierarchy());
    EXPECT_EQ(first.transform().parent(), &parent_.transform());
    EXPECT_EQ(first.transform().position(), Vec3(1, 2, 3));
    pool.despawn(first);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_EQ(pool.idleCount(coin_), 1);
    // No parent is passed this time, so the reused object must lose its old one as well as take
    // the new position.
    GameObject& again = pool.spawn(coin_, {5, 0, 0}, quatIdentity());
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.activeInHierarchy());
    EXPECT_EQ(again.transform().parent(), nullptr);
    EXPECT_EQ(again.transform().position(), Vec3(5, 0, 0));
    GameObject& second = pool.spawn(coin_, {}, quatIdentity());
    EXPECT_NE(&second, &first) << "no idle instance left: a new one";
}

TEST_F(Pool, DespawningTwiceKeepsOneIdleEntry) {
    ObjectPool& pool = ObjectPool::of(world_);
    GameObject& c = pool.spawn(coin_, {}, quatIdentity());
    pool.despawn(c);
    // If this added a second entry, the two spawns below would both hand out the same object.
    pool.despawn(c);
    EXPECT_EQ(pool.idleCount(coin_), 1);
    EXPECT_EQ(&pool.spawn(coin_, {}, quatIdentity()), &c);
    EXPECT_NE(&pool.spawn(coin_, {}, quatIdentity()), &c);
}

TEST_F(Pool, DestroyedInstancesAreForgottenAndForeignObjectsLeftAlone) {
    ObjectPool& pool = ObjectPool::of(world_);
    GameObject& c = pool.spawn(coin_, {}, quatIdentity());
    pool.despawn(c);
    // Destroyed while it is idle in the pool. After the step the pool must not count it or hand it
    // out again.
    world_.destroy(c);
    world_.step(1);
    EXPECT_EQ(pool.idleCount(coin_), 0);
    EXPECT_TRUE(pool.spawn(coin_, {}, quatIdentity()).activeInHierarchy());

    // Starts capturing only now, so the expected line can come only from the foreign object.
    LogCapture log;
    GameObject& stranger = world_.createObject("Stranger");
    pool.despawn(stranger);
    EXPECT_TRUE(stranger.activeSelf());
    EXPECT_TRUE(log.contains("ObjectPool: /Stranger was not spawned from the pool"));
}

}  // namespace
}  // namespace platform::services
