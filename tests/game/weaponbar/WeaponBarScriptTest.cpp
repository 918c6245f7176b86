// The weapon bar end to end: the real program, headless, driven by a script.
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/game/ScriptRun.h"

using platform::Json;

namespace {

// Every runScript call in a test is given the same directory, so what one run stores is there for
// the next. That is how these tests carry a saved game from run to run.
class WeaponBarScript : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(dir); }
    // Removing the directory lets the next test begin without saved settings, which the new-game
    // test depends on.
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The ids of the bar's buttons by the name of their weapon.
    static std::map<std::string, uint64_t> buttonsByName(const Json& found, const Json& data) {
        // Expects data[i] to be the answer for ids[i], so both must be in the same order. If two
        // buttons had the same weapon name, the later id would replace the earlier one.
        std::map<std::string, uint64_t> byName;
        for (size_t i = 0; i < found["ids"].size(); ++i)
            byName[data[i]["value"]["nameString"]] = found["ids"][i].get<uint64_t>();
        return byName;
    }

    // The process id keeps test processes running at the same time out of each other's saved
    // games.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("vantorel-weaponbar-" + std::to_string(::getpid()));
};

// Builds one script command as text. The id comes from an earlier find.
std::string getButton(uint64_t id, const char* field) {
    return Json{{"cmd", "get"}, {"id", id}, {"component", "WeaponButton"}, {"field", field}}.dump();
}

}  // namespace

TEST_F(WeaponBarScript, ANewGameShowsTheDefaultWeaponOnTheBar) {
    const auto r = runScript(
        dir,
        {R"({"cmd":"step","frames":30})", R"({"cmd":"find","component":"WeaponButton"})",
         R"({"cmd":"get","path":"/Player","component":"PlayerShooting","field":"currentWeaponButton"})"});
    ASSERT_EQ(r.size(), 3u);
    ASSERT_EQ(r[1]["ids"].size(), 1u);
    // The reference field is answered as the path of the object it points to, so it can be
    // compared with the path that find gave.
    EXPECT_EQ(r[1]["paths"][0], r[2]["value"]) << "the default pistol is equipped";
}

// Firing spends the magazine; a tap equips another weapon and stores it; the next level starts
// with it.
TEST_F(WeaponBarScript, FiringSpendsAmmunitionATapSwitchesAndTheNextLevelKeepsTheWeapon) {
    // A run of its own, so that the inventory is already stored when the next run starts and loads
    // it.
    runScript(
        dir,
        {R"({"cmd":"prefs_set","key":"PlayerInventoryKey","value":"{\"addInventoryItemsList\":[{\"iventoryItemSOName\":\"Pistol\",\"gridPosition\":[0,0],\"dir\":0,\"Ammo\":40},{\"iventoryItemSOName\":\"Shotgun\",\"gridPosition\":[0,1],\"dir\":0,\"Ammo\":30}]}"})"});
    const auto start = runScript(
        dir, {R"({"cmd":"step","frames":30})", R"({"cmd":"find","component":"WeaponButton"})"});
    ASSERT_EQ(start.size(), 2u);
    ASSERT_EQ(start[1]["ids"].size(), 2u);
    // These ids are used in the next run too. It starts from the same saved inventory and steps
    // the same 30 frames first, so keep the two beginnings alike.
    const uint64_t first = start[1]["ids"][0], second = start[1]["ids"][1];
    const auto r = runScript(
        dir,
        {R"({"cmd":"step","frames":30})", getButton(first, "weaponData"),
         getButton(second, "weaponData"),
         // Near the first grunt, in pistol range.
         R"({"cmd":"set","path":"/PlayerBody","component":"Transform","field":"position","value":[-5,0.05,6]})",
         R"({"cmd":"set","path":"/Player","component":"Transform","field":"position","value":[-5,0.05,6]})",
         getButton(first, "_currentBulletCount"), R"({"cmd":"step","frames":180})",
         getButton(first, "_currentBulletCount"), getButton(second, "_currentBulletCount"),
         Json{{"cmd", "tap"}, {"id", second}}.dump(), R"({"cmd":"step","frames":5})",
         R"({"cmd":"prefs"})",
         R"({"cmd":"get","path":"/Player","component":"PlayerShooting","field":"_currentWeapon"})"});
    // One answer for each command, in order, so r[5] belongs to the sixth. Adding or removing a
    // command shifts the indices below.
    ASSERT_EQ(r.size(), 13u);
    const Json data = Json::array({r[1], r[2]});
    const auto byName = buttonsByName(start[1], data);
    ASSERT_EQ(byName.count("Pistol"), 1u);
    ASSERT_EQ(byName.count("Shotgun"), 1u);
    ASSERT_EQ(byName.at("Pistol"), first) << "the saved order is the bar's order";
    // Of the 40 rounds saved, 12 are in the magazine and 28 stay in reserve.
    EXPECT_EQ(r[5]["value"], 12) << "a full pistol magazine";
    EXPECT_LT(r[7]["value"].get<int>(), 12) << "three seconds of fire spend pistol bullets";
    EXPECT_EQ(r[8]["value"], 6) << "the shotgun is not fired";
    // Checked both in the stored settings and, on the next line, in the live component: the first
    // is what the following run starts from.
    EXPECT_EQ(r[11]["values"]["LastEquippedWeapon"], "Shotgun");
    EXPECT_EQ(r[12]["value"]["asset"], "Weapons/Shotgun");

    // The level is won: every enemy dies, the player walks out and continues.
    const auto next = runScript(
        dir,
        {R"({"cmd":"step","frames":5})",
         R"({"cmd":"call","path":"/Level1/Grunt1","component":"EnemyController","method":"TakeDamage","args":[1000,"Normal"]})",
         R"({"cmd":"call","path":"/Level1/Grunt2","component":"EnemyController","method":"TakeDamage","args":[1000,"Normal"]})",
         R"({"cmd":"call","path":"/Level1/Scout3","component":"EnemyController","method":"TakeDamage","args":[1000,"Normal"]})",
         R"({"cmd":"set","path":"/PlayerBody","component":"Transform","field":"position","value":[0,0.05,20]})",
         R"({"cmd":"set","path":"/Player","component":"Transform","field":"position","value":[0,0.05,20]})",
         R"({"cmd":"joystick","x":0,"y":1})", R"({"cmd":"step","frames":270})",
         R"({"cmd":"tap","path":"/Canvas/WinScreen/Panel/Continue"})",
         R"({"cmd":"joystick","x":0,"y":0})", R"({"cmd":"step","frames":120})",
         R"({"cmd":"find","component":"LevelManager"})",
         R"({"cmd":"get","path":"/Player","component":"PlayerShooting","field":"_currentWeapon"})"});
    ASSERT_EQ(next.size(), 13u);
    // The whole list is compared, so Level1's manager must be gone as well as Level2's present.
    EXPECT_EQ(next[11]["paths"], Json::parse(R"(["/Level2"])"));
    EXPECT_EQ(next[12]["value"]["asset"], "Weapons/Shotgun")
        << "the stored weapon is equipped again";
}
