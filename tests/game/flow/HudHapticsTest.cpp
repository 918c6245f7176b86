/*
 * Checks that damage vibrations are throttled by the world's clock while other moments play at
 * once. Hits go through VibrationsManager to a recording backend, whose list of played presets
 * tells whether a hit vibrated.
 */
#include <gtest/gtest.h>

#include "game/common/VibrationsManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Haptics.h"

using namespace Vantorel;
using platform::services::HapticPreset;

namespace {

// The throttle on the world's real time, which the test moves frame by frame from a fresh world.
class HapticsThrottleTest : public ::testing::Test {
  protected:
    HapticsThrottleTest() {
        auto recording = std::make_unique<platform::services::RecordingHaptics>();
        haptics = recording.get();
        platform::services::Haptics::of(world).setBackend(std::move(recording));
        // The switch is static and outlives a test, and one test below turns it off, so it is set
        // again here.
        VibrationsManager::canVibrate = true;
    }

    // Damage hits at the given offsets (milliseconds from now); which ones vibrated.
    std::vector<bool> hitsAt(std::initializer_list<int> offsets) {
        // Offsets count from the start of this call, but the clock and the throttle carry over
        // from earlier calls.
        int at = 0;
        std::vector<bool> vibrated;
        for (int ms : offsets) {
            if (ms > at) world.frame(float(ms - at) / 1000.0f);
            at = ms;
            const size_t before = haptics->played().size();
            VibrationsManager::VibrateIfCan(VibrationsManager::PlayerTakingDamage);
            vibrated.push_back(haptics->played().size() > before);
        }
        return vibrated;
    }

    platform::World world;
    platform::services::RecordingHaptics* haptics = nullptr;
};

}  // namespace

TEST_F(HapticsThrottleTest, DamageVibratesAtMostOncePerTenthOfASecond) {
    platform::LogCapture log;
    EXPECT_EQ(hitsAt({0}), std::vector<bool>{true}) << "the first hit after start always vibrates";
    EXPECT_EQ(log.count("[VIBRATION]"), 1);
    EXPECT_EQ(haptics->played(), std::vector{HapticPreset::MediumImpact});
    // 200 and 400 come 0.2 s after the last vibration and play; 250 and 450 come 0.05 s after one
    // and are dropped.
    EXPECT_EQ(hitsAt({200, 250, 400, 450}), (std::vector<bool>{true, false, true, false}))
        << "0.05 s pairs";
    EXPECT_EQ(hitsAt({200, 400, 600}), (std::vector<bool>{true, true, true})) << "0.2 s apart";
    EXPECT_EQ(hitsAt({100}), std::vector<bool>{false}) << "exactly 0.1 s is not more than 0.1 s";
}

TEST_F(HapticsThrottleTest, OtherMomentsPlayRightAfterADamageVibration) {
    // No frame runs after this hit, so the next three calls fall at the very same time.
    hitsAt({0});
    VibrationsManager::Healing();
    VibrationsManager::OnPlayerDead();
    VibrationsManager::Reloading();
    EXPECT_EQ(haptics->played(),
              (std::vector{HapticPreset::MediumImpact, HapticPreset::Success,
                           HapticPreset::HeavyImpact, HapticPreset::LightImpact}));
    VibrationsManager::canVibrate = false;
    // Half a second is well past the throttle, so just the switch can stop this hit.
    EXPECT_EQ(hitsAt({500}), std::vector<bool>{false})
        << "the master switch closes the throttled path";
}
