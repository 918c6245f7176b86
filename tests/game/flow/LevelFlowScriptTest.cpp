// The level flow end to end: the real program, headless, driven by a script.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "platform/core/Reflection.h"
#include "tests/game/ScriptRun.h"

using platform::Json;

namespace {

// Plays the whole game through runScript: a list of JSON commands goes in and the replies come
// back in the same order, so r[n] answers command n, counted from zero. The fixture supplies a
// scratch directory, made before the script runs and removed after it. The commands of one script
// share one running game, so a held joystick or a dead enemy carries into the commands after it.
// The checks run only when the whole script is over, so a command inserted in the middle shifts
// the index of every later reply.
class LevelFlowScript : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The process id keeps test processes that run side by side out of each other's directory.
    // Tests within one process reuse the name, which works because TearDown removes the directory
    // each time.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantorel-flow-" + std::to_string(::getpid()));
};

}  // namespace

TEST_F(LevelFlowScript, KillsOpenTheExitWalkingOutCompletesAndContinuingMovesTheLevelOn) {
    // The order carries the test: canExit is read on both sides of the third kill (replies 4 and
    // 6), so the pair shows that this kill opens the exit. The log is asked for last, after the
    // scene has reloaded, and must still hold the deaths from the first level.
    const auto r = runScript(
        dir,
        {
            R"({"cmd":"step","frames":5})",
            R"({"cmd":"find","component":"EnemyController"})",
            R"({"cmd":"call","path":"/Level1/Grunt1","component":"EnemyController","method":"TakeDamage","args":[1000,"Normal"]})",
            R"({"cmd":"call","path":"/Level1/Grunt2","component":"EnemyController","method":"TakeDamage","args":[1000,"Fire"]})",
            R"({"cmd":"get","path":"/Level1/Exit","component":"Exit","field":"canExit"})",
            R"({"cmd":"call","path":"/Level1/Scout3","component":"EnemyController","method":"TakeDamage","args":[1000,"Lighting"]})",
            R"({"cmd":"get","path":"/Level1/Exit","component":"Exit","field":"canExit"})",
            R"({"cmd":"set","path":"/PlayerBody","component":"Transform","field":"position","value":[0,0.05,20]})",
            R"({"cmd":"set","path":"/Player","component":"Transform","field":"position","value":[0,0.05,20]})",
            R"({"cmd":"joystick","x":0,"y":1})",
            R"({"cmd":"step","frames":150})",
            R"({"cmd":"get","path":"/GameManager","component":"GameManager","field":"_levelEnded"})",
            R"({"cmd":"object","path":"/Canvas/WinScreen/Panel"})",
            R"({"cmd":"step","frames":120})",  // the continue button pops up 1.95 s into the win
                                               // screen
            R"({"cmd":"tap","path":"/Canvas/WinScreen/Panel/Continue"})",
            R"({"cmd":"step","frames":90})",
            R"({"cmd":"prefs"})",
            R"({"cmd":"find","component":"LevelManager"})",
            R"({"cmd":"log"})",
        });
    // Stops the test on a short reply list, since the checks below index up to r[18].
    ASSERT_EQ(r.size(), 19u);
    EXPECT_EQ(r[1]["paths"].size(), 3u);
    EXPECT_EQ(r[4]["value"], false) << "two of three dead: still closed";
    EXPECT_EQ(r[6]["value"], true);
    EXPECT_EQ(r[11]["value"], true) << "walking into the open exit completes the level";
    EXPECT_EQ(r[12]["active"], true) << "the win screen shows";
    // The saved index counts from zero: 1 here goes with /Level2 in the check on the paths below.
    EXPECT_EQ(r[16]["values"]["LevelIndex"], 1);
    // The coins are stored as text, so the expected value is a string; the number 300 would not
    // compare equal.
    EXPECT_EQ(r[16]["values"]["CoinsOwned"], "300")
        << "150 per 100 of maximum health: 100, 100 and 50";
    EXPECT_EQ(r[17]["paths"], Json::parse(R"(["/Level2"])"))
        << "the reloaded scene plays the next level";
    // Haptics write their own lines on a device without a controller; only the deaths matter here.
    Json deaths = Json::array();
    for (const Json& line : r[18]["lines"])
        if (line.get<std::string>().ends_with(" died")) deaths.push_back(line);
    // JSON arrays compare element by element, so this also fixes the order of the deaths and fails
    // on an enemy that dies twice.
    EXPECT_EQ(deaths, Json::parse(R"(["Grunt1 died","Grunt2 died","Scout3 died"])"));
}

// The closed door is solid: the hero pushing against it stays in the yard (he used to walk
// through it and fall without end). Standing in the doorway when the door opens walks him out.
TEST_F(LevelFlowScript, TheClosedDoorHoldsTheHeroAndOpeningItInFrontOfHimWalksHimOut) {
    // The hero is put at z 20 with the joystick pushed while all three enemies live, and his
    // position is taken before the first kill. No later command touches the joystick, so the same
    // push that held him at the door must carry him out once it opens.
    const auto r = runScript(
        dir,
        {
            R"({"cmd":"step","frames":5})",
            R"({"cmd":"set","path":"/PlayerBody","component":"Transform","field":"position","value":[0,0.05,20]})",
            R"({"cmd":"set","path":"/Player","component":"Transform","field":"position","value":[0,0.05,20]})",
            R"({"cmd":"joystick","x":0,"y":1})",
            R"({"cmd":"step","frames":120})",
            R"({"cmd":"get","path":"/Level1/Exit","component":"Exit","field":"canExit"})",
            R"({"cmd":"object","path":"/Player"})",
            R"({"cmd":"call","path":"/Level1/Grunt1","component":"EnemyController","method":"TakeDamage","args":[1000,"Normal"]})",
            R"({"cmd":"call","path":"/Level1/Grunt2","component":"EnemyController","method":"TakeDamage","args":[1000,"Normal"]})",
            R"({"cmd":"call","path":"/Level1/Scout3","component":"EnemyController","method":"TakeDamage","args":[1000,"Normal"]})",
            R"({"cmd":"step","frames":150})",
            R"({"cmd":"get","path":"/GameManager","component":"GameManager","field":"_levelEnded"})",
        });
    ASSERT_EQ(r.size(), 12u);
    // Fatal, because the position checks below say nothing about a closed door if it is already
    // open.
    ASSERT_EQ(r[5]["value"], false) << "the door is still closed";
    // Index 2 is z. He started at 20, so the two bounds together ask that he moved at least 1.5
    // forward and then stopped short of 23.
    EXPECT_LT(r[6]["position"][2].get<float>(), 23.0f) << "held in front of the door";
    EXPECT_GT(r[6]["position"][2].get<float>(), 21.5f) << "pushed up against it";
    EXPECT_EQ(r[11]["value"], true) << "the door opened in front of him: he walked out";
}

TEST_F(LevelFlowScript, LevelOverrideAndAMovingPlayer) {
    const auto r = runScript(
        dir,
        {R"({"cmd":"find","component":"LevelManager"})", R"({"cmd":"joystick","x":1,"y":0})",
         R"({"cmd":"step","frames":60})", R"({"cmd":"object","path":"/Player"})",
         R"({"cmd":"get","path":"/Player","component":"PlayerAnimation","field":"_lastClipName"})",
         R"({"cmd":"get","path":"/Player","component":"PlayerShooting","field":"_isTargetingEnemy"})"},
        "--level 3");
    ASSERT_EQ(r.size(), 6u);
    // Only the level named on the command line may be present; a second LevelManager would add a
    // path and fail the comparison.
    EXPECT_EQ(r[0]["paths"], Json::parse(R"(["/Level3"])"));
    EXPECT_GT(r[3]["position"][0].get<float>(), 2.0f) << "the joystick moved the player along +x";
    // With an enemy in range the player walks facing it.
    EXPECT_EQ(r[4]["value"], r[5]["value"] == true ? "Walk_Tree" : "Walk");
}
