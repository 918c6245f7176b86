// The built-in bot on small fixture levels, and replays of its runs: the real program, headless.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/core/Reflection.h"
#include "platform/store/SettingsStore.h"

using platform::Json;

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // stdout
    Json last() const { return lines.empty() ? Json() : Json::parse(lines.back(), nullptr, false); }
};

ProgramRun run(const std::string& args) {
    const std::string cmd =
        std::string(VANTOREL_BINARY_DIR "/app/vantorel --headless --resources ") +
        VANTOREL_SOURCE_DIR "/tests/game/bot/fixtures " + args + " 2>/dev/null";
    ProgramRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[1 << 16];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        r.lines.push_back(line);
    }
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return Json::parse(in, nullptr, false);
}

// The joystick directions the bot pushed, in order (releases left out).
std::vector<platform::Vec2> pushes(const Json& recording) {
    std::vector<platform::Vec2> out;
    for (const Json& row : recording["input"])
        for (size_t i = 1; i < row.size(); ++i)
            if (row[i][0] == "joystick" && row[i][3] == true)
                out.emplace_back(row[i][1].get<float>(), row[i][2].get<float>());
    return out;
}

class BotTest : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dataDir(const std::string& name) const {
        return " --data-dir " + (dir / name).string();
    }
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantorel-bot-" + std::to_string(::getpid()));
};

}  // namespace

// Each fixture is won, and the bot's first steps show the decision the layout asks for.
TEST_F(BotTest, FindsItsWayOnSmallLevels) {
    struct Case {
        int level;
        const char* what;
        bool (*firstSteps)(platform::Vec2 first);
    };
    const Case cases[] = {
        {1, "round the right end of the wall, though the grunt is to the left",
         [](platform::Vec2 d) { return d.x > 0.5f; }},
        {2, "backwards out of the pocket, away from the grunt ahead",
         [](platform::Vec2 d) { return d.y < -0.5f; }},
        {3, "at the weak scout first", [](platform::Vec2 d) { return d.x > 0 && d.y > 0; }},
        {5, "to the crate in the wall, which it then gives up",
         [](platform::Vec2 d) { return d.x < -0.5f; }},
    };
    for (const Case& c : cases) {
        const std::string name = "level" + std::to_string(c.level);
        const auto record = dir / (name + ".json");
        const ProgramRun r = run("--bot --seed 3 --level " + std::to_string(c.level) +
                                 dataDir(name) + " --record " + record.string());
        const Json result = r.last();
        ASSERT_TRUE(result.is_object()) << name;
        EXPECT_EQ(r.exitCode, 0) << name;
        EXPECT_EQ(result["won"], true) << name << ": " << result.dump();
        EXPECT_EQ(result["level"], c.level);
        EXPECT_EQ(result["seed"], 3);
        EXPECT_EQ(result["kills"], 1);
        EXPECT_GE(result["shots"].get<int>(), 1);
        for (const char* key : {"frames", "health_left", "damage_taken", "items_looted"})
            EXPECT_TRUE(result.contains(key)) << key;
        const auto steps = pushes(readJson(record));
        ASSERT_FALSE(steps.empty()) << name;
        EXPECT_TRUE(c.firstSteps(steps.front()))
            << name << " should walk " << c.what << "; first push (" << steps.front().x << ", "
            << steps.front().y << ")";
    }
    // Walking out: with the scout dead the last pushes lead up to the exit in the far wall.
    const auto steps = pushes(readJson(dir / "level3.json"));
    EXPECT_GT(steps.back().y, 0.5f) << "the last push points at the exit";
}

// The kill's crate: walked onto, opened with the loot button, its items dragged into the
// backpack by touch. What counts as looted is what the saved backpack holds besides the pistol.
TEST_F(BotTest, OpensTheCrateAndCountsWhatItDragsIntoTheBackpack) {
    const auto record = dir / "loot.json";
    const ProgramRun r =
        run("--bot --seed 3 --level 3" + dataDir("loot") + " --record " + record.string());
    const Json result = r.last();
    ASSERT_EQ(result["won"], true) << result.dump();
    const int looted = result["items_looted"].get<int>();
    EXPECT_GE(looted, 1) << "a crate always holds an item and the backpack has room";

    const Json recording = readJson(record);
    const Json backpack = Json::parse(
        recording["outcome"]["settings"].value("PlayerInventoryKey", "{}"), nullptr, false);
    ASSERT_TRUE(backpack.contains("addInventoryItemsList")) << recording["outcome"].dump();
    EXPECT_EQ(backpack["addInventoryItemsList"].size(), size_t(1 + looted)) << backpack.dump();

    int presses = 0;
    for (const Json& row : recording["input"])
        for (size_t i = 1; i < row.size(); ++i)
            if (row[i][0] == "pointer" && row[i][3] == true) ++presses;
    EXPECT_GT(presses, 0) << "the loot button and the items are touched, not called";
}

// What a player carrying the backpack on takes from the crate: a weapon already in the backpack
// is dropped onto it and merges its ammunition, a flamethrower (the bot does not fight with it)
// and a health pack beyond a stock of six stay in the chest.
TEST_F(BotTest, TakesFromTheCrateWhatItFightsWithAndMergesTheSameWeapon) {
    std::string sixPacks =
        R"({"iventoryItemSOName":"Pistol","gridPosition":{"x":0,"y":0},"dir":0,"Ammo":20})";
    for (int x = 2; x < 8; ++x)
        sixPacks += fmt::format(
            R"(,{{"iventoryItemSOName":"SmallHealth","gridPosition":{{"x":{},"y":0}},"dir":0,"Ammo":1}})",
            x);
    struct Case {
        int seed;
        const char* crate;
        std::string stored;  // the backpack at the start; empty: the default pistol
        int looted;
        std::multiset<std::string> backpack;  // item names saved at the end
    };
    const Case cases[] = {
        {2, "a pistol and a flamethrower", "", 1, {"Pistol"}},
        {4, "a flamethrower", "", 0, {"Pistol"}},
        {3,
         "a health pack",
         sixPacks,
         0,
         {"Pistol", "SmallHealth", "SmallHealth", "SmallHealth", "SmallHealth", "SmallHealth",
          "SmallHealth"}},
    };
    for (const Case& c : cases) {
        const std::string name = "crate" + std::to_string(c.seed);
        std::filesystem::create_directories(dir / name);
        if (!c.stored.empty())
            platform::SettingsStore::openFile(dir / name / "settings.db")
                ->setString("PlayerInventoryKey",
                            R"({"addInventoryItemsList":[)" + c.stored + "]}");
        const Json result =
            run("--bot --level 3 --seed " + std::to_string(c.seed) + dataDir(name)).last();
        ASSERT_EQ(result["won"], true) << c.crate << ": " << result.dump();
        EXPECT_EQ(result["items_looted"], c.looted) << c.crate;
        const Json saved = Json::parse(platform::SettingsStore::openFile(dir / name / "settings.db")
                                           ->getString("PlayerInventoryKey", "{}"),
                                       nullptr, false);
        std::multiset<std::string> names;
        for (const Json& item : saved.value("addInventoryItemsList", Json::array()))
            names.insert(item.value("iventoryItemSOName", ""));
        EXPECT_EQ(names, c.backpack) << "the crate held " << c.crate << ": " << saved.dump();
    }
}

// Three brutes with a backpack of a pistol (first on the bar, so the one held at the start), a
// rifle and two health packs: the bot taps the rifle, the stronger gun, and a health pack once
// hurt. Health only grows by healing, so more left than the damage allows shows a pack was used.
TEST_F(BotTest, TapsTheStrongerWeaponAndAHealthPackWhenHurt) {
    const auto data = dir / "hurt";
    std::filesystem::create_directories(data);
    platform::SettingsStore::openFile(data / "settings.db")
        ->setString(
            "PlayerInventoryKey",
            R"({"addInventoryItemsList":[)"
            R"({"iventoryItemSOName":"Pistol","gridPosition":{"x":0,"y":0},"dir":0,"Ammo":24},)"
            R"({"iventoryItemSOName":"Rifle","gridPosition":{"x":0,"y":1},"dir":0,"Ammo":60},)"
            R"({"iventoryItemSOName":"SmallHealth","gridPosition":{"x":4,"y":1},"dir":0,"Ammo":1},)"
            R"({"iventoryItemSOName":"SmallHealth","gridPosition":{"x":5,"y":1},"dir":0,"Ammo":1}]})");
    const auto record = dir / "hurt.json";
    const ProgramRun r =
        run("--bot --seed 5 --level 4" + dataDir("hurt") + " --record " + record.string());
    const Json result = r.last();
    ASSERT_EQ(result["won"], true) << result.dump();
    EXPECT_GE(result["damage_taken"].get<int>(), 50) << "hurt enough to heal";
    EXPECT_GT(result["health_left"].get<int>() + result["damage_taken"].get<int>(), 100)
        << "a health pack healed the hero: " << result.dump();
    EXPECT_EQ(readJson(record)["outcome"]["settings"]["LastEquippedWeapon"], "Rifle");
}

// A bar of twelve buttons, about three in view: the pistol held at the start, ten health packs,
// the rifle at the far end. The bot drags the bar across and taps the rifle within three seconds
// of play; the equip is stored at once, so the store shows it when the run is cut there.
TEST_F(BotTest, ReachesAStrongerWeaponAtTheFarEndOfALongBar) {
    const auto data = dir / "long";
    std::filesystem::create_directories(data);
    std::string items =
        R"({"iventoryItemSOName":"Pistol","gridPosition":{"x":0,"y":0},"dir":0,"Ammo":24})";
    for (const auto& [x, y] :
         {std::pair{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}})
        items += fmt::format(
            R"(,{{"iventoryItemSOName":"SmallHealth","gridPosition":{{"x":{},"y":{}}},"dir":0,"Ammo":1}})",
            x, y);
    items += R"(,{"iventoryItemSOName":"Rifle","gridPosition":{"x":0,"y":3},"dir":0,"Ammo":60})";
    {
        auto store = platform::SettingsStore::openFile(data / "settings.db");
        store->setString("PlayerInventoryKey", R"({"addInventoryItemsList":[)" + items + "]}");
        store->setString("LastEquippedWeapon", "Pistol");
    }
    run("--bot --seed 3 --level 1 --frames 180" + dataDir("long"));
    EXPECT_EQ(platform::SettingsStore::openFile(data / "settings.db")
                  ->getString("LastEquippedWeapon", ""),
              "Rifle")
        << "the rifle beyond the bar's edge is in hand after three seconds";
}

TEST_F(BotTest, ALevelNotWonInTimeIsALoss) {
    const ProgramRun r = run("--bot --level 1 --frames 30" + dataDir("short"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.last()["won"], false);
    EXPECT_EQ(r.last()["frames"], 29);
}

// Played on as a person does: the win screen's CONTINUE is tapped and the stored progress
// brings the next level; a result line a level, each level's frames counted from its start.
TEST_F(BotTest, PlaysOnThroughLevelsByTappingContinue) {
    const ProgramRun r = run("--bot --bot-levels 2 --seed 3" + dataDir("series"));
    EXPECT_EQ(r.exitCode, 0);
    std::vector<Json> results;
    for (const std::string& line : r.lines)
        if (Json j = Json::parse(line, nullptr, false); j.is_object()) results.push_back(j);
    ASSERT_EQ(results.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(results[i]["level"], i + 1);
        EXPECT_EQ(results[i]["won"], true) << results[i].dump();
    }
    const ProgramRun alone = run("--bot --seed 3 --level 2" + dataDir("alone"));
    // Counted from the start of the run, the second level's frames would hold the first's too.
    EXPECT_LT(results[1]["frames"].get<int>(),
              results[0]["frames"].get<int>() + alone.last()["frames"].get<int>())
        << "the second level's frames are its own, not the series' total";
    EXPECT_EQ(
        platform::SettingsStore::openFile(dir / "series" / "settings.db")->getInt("LevelIndex", -1),
        1)
        << "CONTINUE stored the first win; the last waits on its own screen";
}

TEST_F(BotTest, ARecordedRunReplaysToTheSameEnd) {
    const auto record = dir / "run.json";
    const ProgramRun played =
        run("--bot --seed 7 --level 2" + dataDir("play") + " --record " + record.string());
    ASSERT_EQ(played.exitCode, 0);
    const Json recording = readJson(record);
    ASSERT_TRUE(recording.is_object());
    EXPECT_EQ(recording["seed"], 7);
    EXPECT_EQ(recording["level"], 2);
    const Json& ends = recording["outcome"]["ends"];
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["won"], true);
    EXPECT_EQ(ends[0]["frame"], played.last()["frames"])
        << "the recording ends where the bot saw the win";
    EXPECT_EQ(recording["outcome"]["settings"]["CoinsOwned"], "150")
        << "the grunt's reward was stored";

    const ProgramRun replayed = run("--replay " + record.string());
    EXPECT_EQ(replayed.exitCode, 0);
    EXPECT_EQ(replayed.last()["outcome"], recording["outcome"])
        << "same frame of the win, same stored settings";

    // Without its input the same start ends elsewhere, and the replay says so.
    Json stripped = recording;
    stripped["input"] = Json::array();
    std::ofstream(dir / "stripped.json") << stripped.dump();
    const ProgramRun differs = run("--replay " + (dir / "stripped.json").string());
    EXPECT_EQ(differs.exitCode, 1);
    EXPECT_EQ(differs.last()["outcome"]["ends"], Json::array());
}

// A person's runs in the window (mouse drags and the W key under Xvfb, recorded with --record)
// play back headless to the same ends on the same frames with the same stored settings: level 1
// alone, and levels 1 and 2 with the CONTINUE tap between them. They play the shipped levels: a
// change of those levels or of the rules needs new recordings (the README's --record line).
TEST_F(BotTest, WindowRunsReplayHeadlessToTheSameEnds) {
    const struct {
        const char* file;
        size_t ends;
    } cases[] = {{"WindowLevel1.json", 1}, {"WindowLevels1And2.json", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file =
            std::string(VANTOREL_SOURCE_DIR "/tests/game/bot/recordings/") + c.file;
        const Json recording = readJson(file);
        ASSERT_TRUE(recording.is_object());
        ASSERT_EQ(recording["outcome"]["ends"].size(), c.ends);
        for (const Json& end : recording["outcome"]["ends"]) EXPECT_EQ(end["won"], true);
        const ProgramRun replayed = run("--replay " + file);
        EXPECT_EQ(replayed.exitCode, 0);
        EXPECT_EQ(replayed.last()["outcome"], recording["outcome"]);
    }
}

TEST_F(BotTest, ABrokenRecordingIsRefusedByName) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"not-json", "{"},
        {"no-seed",
         R"({"level":null,"resources":[],"screen":[540,1170],"settings":{},"frameCount":5,"input":[]})"},
        {"bad-event",
         R"({"seed":1,"level":null,"resources":[],"screen":[540,1170],"settings":{},"frameCount":5,"input":[[2,["wave",0,0,true]]]})"},
    };
    for (const Case& c : cases) {
        const auto file = dir / (std::string(c.name) + ".json");
        std::ofstream(file) << c.text;
        const std::string cmd =
            std::string(VANTOREL_BINARY_DIR "/app/vantorel --replay ") + file.string() + " 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        const int status = ::pclose(p);
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.name;
        EXPECT_NE(out.find("The recording " + file.string() + " cannot be played"),
                  std::string::npos)
            << out;
    }
}
