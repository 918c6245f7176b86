/*
 * Checks GunModel and the MachineGunDrum beside it on weapon prefabs instantiated into the
 * fixture's world. Listeners count the two events of a gun, so a test can tell the muzzle flash
 * from the other effects. The drum tests fire the same prefab once through PlayOtherEffects, which
 * turns the drum, and once through PlayMuzzleFlash, which must not. Time passes only when a test
 * steps the world, so the order of shots and steps is the timeline.
 */
#include "WeaponsFixture.h"
#include "game/weapons/GunModel.h"
#include "game/weapons/MachineGunDrum.h"
#include "platform/render/ParticleSystem.h"

using namespace Vantorel;
using namespace weapons_test;

namespace {

class GunModelTest : public WeaponsFixture {
  protected:
    GunModel& model(const char* prefab) {
        const platform::GameObject* tmpl = res.loadPrefab(prefab);
        EXPECT_NE(tmpl, nullptr) << prefab;
        return *world.instantiate(*tmpl).getComponent<GunModel>();
    }
};

struct EventCount {
    int muzzle = 0;
    int other = 0;
};

// Both subscriptions hold `counts` by reference, so the counter must stay alive for as long as the
// gun can still raise events.
EventCount& listen(GunModel& gun, EventCount& counts) {
    gun.OnPlayMuzzleEffect.subscribe([&counts] { ++counts.muzzle; });
    gun.OnPlayOtherEffects.subscribe([&counts] { ++counts.other; });
    return counts;
}

}  // namespace

TEST_F(GunModelTest, MuzzleFlashPlaysAndIsAnnouncedOnlyWhenThereIsOne) {
    GunModel& shotgun = model("Prefabs/Weapons/Shotgun");
    EXPECT_EQ(shotgun.shootPoints.size(), 5u);
    EventCount withFlash;
    listen(shotgun, withFlash);
    auto* flash = shotgun.getComponentInChildren<platform::render::ParticleSystem>();
    ASSERT_NE(flash, nullptr);
    EXPECT_FALSE(flash->isPlaying()) << "held guns do not flash until they fire";
    shotgun.PlayMuzzleFlash();
    EXPECT_TRUE(flash->isPlaying());
    EXPECT_EQ(withFlash.muzzle, 1);
    EXPECT_EQ(withFlash.other, 0) << "the flash alone plays no other effects";

    GunModel& healthPack = model("Prefabs/Weapons/HealthPack");
    EventCount withoutFlash;
    listen(healthPack, withoutFlash);
    healthPack.PlayMuzzleFlash();
    healthPack.PlayOtherEffects();
    EXPECT_EQ(withoutFlash.muzzle, 0);
    EXPECT_EQ(withoutFlash.other, 1);
}

// A flash on a child goes with its object; one on the model's own object goes alone.
TEST_F(GunModelTest, IconKeepsItsModelButNoMuzzleFlash) {
    // A Ref instead of a plain reference, because the test asks after the step whether the
    // component still exists.
    platform::Ref<GunModel> pistol = &model("Prefabs/Weapons/Pistol");
    pistol->RemoveMyParticle();
    world.step(1);
    ASSERT_TRUE(pistol);
    EXPECT_EQ(pistol->getComponentInChildren<platform::render::ParticleSystem>(true), nullptr);
    EXPECT_EQ(world.findAllByName("MuzzleFlash").size(), 0u);
    EXPECT_NE(world.find("/Pistol/Slide"), nullptr);

    // Here the flash and the GunModel share one object, so removing the whole object would take
    // the model with it and fail the check on `gun`.
    auto& root = world.createObject("FlashOnRoot");
    root.addComponent<platform::render::ParticleSystem>();
    platform::Ref<GunModel> gun = &root.addComponent<GunModel>();
    platform::LoadContext ctx("test");
    platform::readFields(GunModel::type(), gun.get(), Json{{"_muzzleFlash", "/FlashOnRoot"}}, ctx);
    ASSERT_FALSE(ctx.hadProblems());
    gun->RemoveMyParticle();
    world.step(1);
    ASSERT_TRUE(gun);
    EXPECT_EQ(root.getComponent<platform::render::ParticleSystem>(), nullptr);
}

// An enemy fires every half second: the drum turns for two seconds from the first shot, rests
// until the next shot after that, then turns for two seconds again.
TEST_F(GunModelTest, DrumTurnsTwoSecondsFromTheFirstShotAfterARest) {
    GunModel& gun = model("Prefabs/Weapons/MachineGun");
    auto& drum = *gun.getComponent<MachineGunDrum>();
    platform::Transform& turning = drum.machineGunDrum->transform();
    world.step(1, 0.02f);
    auto yaw = [&] { return turning.localEulerAngles().y; };
    // Steps the world itself, so each call uses up time on the test's timeline. A wrap from 359 to
    // 0 degrees gives a difference of 359 and still counts as movement.
    auto movesOver = [&](float seconds) {
        const float before = yaw();
        runSeconds(seconds);
        return std::abs(yaw() - before) > 1;
    };
    for (int shot = 0; shot < 4; ++shot) {  // 0, 0.5, 1.0, 1.5
        gun.PlayOtherEffects();
        EXPECT_TRUE(drum.isRotating) << shot;
        EXPECT_TRUE(movesOver(0.1f)) << shot;
        runSeconds(0.4f);
    }
    // The passes above took 4 * 0.5 = 2 seconds. Had the shot at 1.5 s restarted the two seconds,
    // the drum would turn until 3.5 s and this check would fail.
    runSeconds(0.1f);  // 2.1 s after the first shot
    EXPECT_FALSE(drum.isRotating);
    EXPECT_FALSE(movesOver(0.3f)) << "at rest until the next shot";
    gun.PlayOtherEffects();  // 2.4 s
    EXPECT_TRUE(movesOver(1.8f));
    runSeconds(0.3f);
    EXPECT_FALSE(drum.isRotating);
    EXPECT_FALSE(movesOver(0.3f));
}

// The player's shots only play the flash, so a machine gun in the player's hands stays still.
TEST_F(GunModelTest, PlayersMachineGunNeverTurnsItsDrum) {
    GunModel& gun = model("Prefabs/Weapons/MachineGun");
    auto& drum = *gun.getComponent<MachineGunDrum>();
    world.step(1, 0.02f);
    const platform::Quat rest = drum.machineGunDrum->transform().localRotation();
    // Ten shots 0.2 s apart cover two seconds, and the rotation is then compared exactly, without
    // the one-degree tolerance used above.
    for (int shot = 0; shot < 10; ++shot) {
        gun.PlayMuzzleFlash();
        runSeconds(0.2f);
    }
    EXPECT_FALSE(drum.isRotating);
    EXPECT_EQ(drum.machineGunDrum->transform().localRotation(), rest);
}
