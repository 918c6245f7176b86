// Level layouts: a mistake is named with the file and the place when the level loads, and every
// shipped level is free of them.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <regex>

#include "game/GameTypes.h"
#include "game/flow/Exit.h"
#include "game/flow/LevelData.h"
#include "game/flow/LevelManager.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace Vantorel;
using platform::Json;

namespace {

// A small yard: a floor, a wall, one grunt; each case breaks one thing.
Json layout(const Json& extraBlocks, platform::Vec3 enemyAt = {0, 0, 4}) {
    // Extra blocks land after these two, which is why the cases below expect their mistake at
    // blocks[2]. Json::array keeps the list an array whatever its items look like, while a bare
    // brace list of string-led pairs would turn into an object.
    Json blocks = Json::array({{{"kind", "Floor"}, {"at", {0, -1, 0}}, {"size", {10, 1, 10}}},
                               {{"kind", "Wall"}, {"at", {0, 0, 5}}, {"size", {10, 2, 1}}}});
    // Needs an array even for one block: iterating over a JSON object yields its values, so a bare
    // block would be added as loose pieces such as "Ramp" and [3, 0, 0].
    for (const Json& b : extraBlocks) blocks.push_back(b);
    return {{"type", "LevelData"},
            {"levelTemplate",
             {{"template",
               {{"name", "Yard"},
                {"components", Json::array({{{"type", "LevelBlocks"}, {"blocks", blocks}}})},
                {"children", Json::array({{{"prefab", "Prefabs/Enemy_Grunt"},
                                           {"name", "Grunt"},
                                           {"position", {enemyAt.x, enemyAt.y, enemyAt.z}}}})}}}}}};
}

class LevelLayoutTest : public ::testing::Test {
  protected:
    // Types are registered before anything is loaded. The scratch root holds the levels a test
    // writes, the shipped root the grunt prefab they refer to and the layer settings, so both
    // roots must be added before Settings/Layers is read.
    LevelLayoutTest() {
        platform::registerEngineTypes();
        registerGameTypes();
        std::filesystem::create_directories(dir / "Levels");
        res.addRoot(dir);
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
        platform::LoadContext ctx("test layers");
        platform::Layers::load(*res.readJson("Settings/Layers"), ctx);
    }
    ~LevelLayoutTest() override {
        // The layers are set through static calls and outlive the fixture's own world, so they are
        // reset here rather than left for the next test.
        platform::Layers::reset();
        std::filesystem::remove_all(dir);
    }

    // The log lines of loading `level` as Levels/<name>.
    std::vector<std::string> load(const std::string& name, const Json& level) {
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before the load reads it.
        std::ofstream(dir / "Levels" / (name + ".json")) << level.dump();
        // Starts after the constructor's own loading, so the returned lines belong to this level
        // alone.
        platform::LogCapture log;
        // A layout mistake is reported but must not stop the load, so every broken case still has
        // to give a level. The check is non-fatal because gtest's fatal ones cannot be used in a
        // function that returns a value.
        EXPECT_NE(res.load<LevelData>("Levels/" + name), nullptr)
            << name << ": the level still loads";
        return log.lines();
    }

    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantorel-layout-" + std::to_string(::getpid()));
    // Declared before res, whose initialiser adds the service to this world; swapping the two
    // would use the world before it exists.
    platform::World world;
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
};

}  // namespace

TEST_F(LevelLayoutTest, EachMistakeIsNamedWithTheFileAndThePlace) {
    // The expected line is searched for as a part of a logged line, so a case may give the full
    // text with file and place or just the end that matters.
    struct Case {
        const char* name;
        Json level;
        const char* line;
    };
    // Each case breaks one rule and keeps the rest of the yard valid. The ramps mark the limits:
    // -35 is reported as 35, so the sign of the tilt is dropped, and a ramp without a rotation
    // counts as 0 degrees and is refused too. The raised grunt stands at 0.8, the height of the
    // block under him, and is still refused because that is not the hero's height. The unknown
    // kind is named by its JSON path instead of by its place in the yard.
    const Case cases[] = {
        {"FlatBlock",
         layout(Json::array({{{"kind", "Obstacle"}, {"at", {2, 0, 2}}, {"size", {1, 0, 1}}}})),
         "Levels/FlatBlock: /Yard blocks[2] (Obstacle at [2, 0, 2]): size [1, 0, 1] must be "
         "positive"},
        {"TiltedWall",
         layout(Json::array({{{"kind", "Wall"},
                              {"at", {-3, 0, 0}},
                              {"size", {1, 2, 4}},
                              {"rotation", {0, 0, 10}}}})),
         "Levels/TiltedWall: /Yard blocks[2] (Wall at [-3, 0, 0]): Wall blocks turn only about the "
         "vertical, not [0, 0, 10]"},
        {"SteepRamp",
         layout(Json::array({{{"kind", "Ramp"},
                              {"at", {3, 0, 0}},
                              {"size", {2, 0.3, 3}},
                              {"rotation", {-35, 0, 0}}}})),
         "Levels/SteepRamp: /Yard blocks[2] (Ramp at [3, 0, 0]): a ramp tilted 35 degrees; the "
         "hero climbs 0 to 20 degrees"},
        {"FlatRamp",
         layout(Json::array({{{"kind", "Ramp"}, {"at", {3, 0, 0}}, {"size", {2, 0.3, 3}}}})),
         "a ramp tilted 0 degrees"},
        {"TwistedRamp",
         layout(Json::array({{{"kind", "Ramp"},
                              {"at", {3, 0, 0}},
                              {"size", {2, 0.3, 3}},
                              {"rotation", {-10, 0, 10}}}})),
         "a ramp tilts about one axis, not [-10, 0, 10]"},
        {"RaisedEnemy",
         layout(Json::array({{{"kind", "Raised"}, {"at", {0, 0, 2}}, {"size", {3, 0.8, 3}}}}),
                {0, 0.8f, 2}),
         "Levels/RaisedEnemy: /Yard/Grunt at [0, 0.8, 2] stands on no floor at the hero's height"},
        {"EnemyOffTheFloor", layout(Json::array(), {12, 0, 0}),
         "Levels/EnemyOffTheFloor: /Yard/Grunt at [12, 0, 0] stands on no floor at the hero's "
         "height"},
        {"UnknownKind",
         layout(Json::array({{{"kind", "Bridge"}, {"at", {0, 0, 0}}, {"size", {1, 1, 1}}}})),
         "UnknownKind.json: $.levelTemplate.template.components[0].blocks[2].kind: unknown value "
         "\"Bridge\""},
    };
    for (const Case& c : cases) {
        const auto lines = load(c.name, c.level);
        // Other lines may be logged beside the expected one; a failure prints them all.
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(c.line) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.name << " should log \"" << c.line << "\"; it logged "
                           << Json(lines).dump();
    }
    // Kept out of the table because layout() can only add blocks. Erasing index 0 removes the
    // floor and leaves the wall.
    Json noFloor = layout(Json::array());
    noFloor["levelTemplate"]["template"]["components"][0]["blocks"].erase(0);
    const auto lines = load("NoFloor", noFloor);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Levels/NoFloor: /Yard blocks: no Floor block") != std::string::npos;
    })) << Json(lines).dump();
}

TEST_F(LevelLayoutTest, AGoodLayoutLoadsWithoutALine) {
    const Json gentleRamp = {
        {"kind", "Ramp"}, {"at", {3, 0, 0}}, {"size", {2, 0.3, 3}}, {"rotation", {-12, 0, 0}}};
    // Compared with an empty list, so a line of whatever kind fails it. The ramp's 12 degrees lie
    // inside the 0 to 20 the hero can climb.
    EXPECT_EQ(load("Good", layout(Json::array({gentleRamp}))), std::vector<std::string>{});
}

// Every numbered level up to the game scene's count exists and loads without a line.
TEST_F(LevelLayoutTest, ShippedLevelsAreAllThereAndClean) {
    // The scene is searched as plain text, so no scene has to be loaded to learn the count. A
    // missing file gives empty text and fails at the search below.
    std::ifstream scene(VANTOREL_SOURCE_DIR "/resources/Scenes/Game.json");
    const std::string text((std::istreambuf_iterator<char>(scene)),
                           std::istreambuf_iterator<char>());
    std::smatch m;
    // Fatal because m[1] is read next. The pattern expects exactly one space after the colon, so
    // reformatting the scene file can break this match.
    ASSERT_TRUE(std::regex_search(text, m, std::regex("\"_maxLevels\": (\\d+)")));
    const int count = std::stoi(m[1]);
    EXPECT_GE(count, 10);
    int bossLevels = 0;
    for (int n = 1; n <= count; ++n) {
        // A new capture for each level ties a stray line to the level number in the message.
        platform::LogCapture log;
        auto* level = res.load<LevelData>("Levels/Level_" + std::to_string(n));
        ASSERT_NE(level, nullptr) << n;
        EXPECT_EQ(log.lines(), std::vector<std::string>{}) << "Level_" << n;
        ASSERT_NE(level->levelTemplate.get(), nullptr) << n;
        // A level whose root has no LevelManager is passed over here and simply not counted as a
        // boss level.
        if (auto* manager = level->levelTemplate->getComponent<LevelManager>();
            manager && manager->isBossLevel)
            ++bossLevels;
    }
    EXPECT_GE(bossLevels, 1);
}
