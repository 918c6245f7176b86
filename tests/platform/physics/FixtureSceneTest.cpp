// Runs the fixture scene (floor, walls, a crate pushed into a trigger, an agent walking around
// a wall) through the headless program and its automation script.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace {

std::vector<platform::Json> runScript(const std::filesystem::path& program) {
    const std::filesystem::path fixtures =
        std::filesystem::path(VANTOREL_SOURCE_DIR) / "tests/platform/physics/fixtures";
    const std::filesystem::path data =
        std::filesystem::path(VANTOREL_BINARY_DIR) / "physics-fixture-data";
    std::filesystem::create_directories(data);
    const std::string command = program.string() + " --headless --data-dir " + data.string() +
                                " --resources " + fixtures.string() + " --script " +
                                (fixtures / "fixture_script.jsonl").string() + " 2>/dev/null";
    std::vector<platform::Json> replies;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return replies;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, out)) {
        const std::string line(buffer);
        if (line.starts_with("{")) replies.push_back(platform::Json::parse(line, nullptr, false));
    }
    pclose(out);
    return replies;
}

TEST(FixtureScene, CrateEntersTheZoneAndTheAgentWalksAroundTheWall) {
    const std::filesystem::path program =
        std::filesystem::path(VANTOREL_BINARY_DIR) / "app/vantorel";
    if (!std::filesystem::exists(program))
        GTEST_SKIP() << "build the vantorel program first: " << program;
    const auto replies = runScript(program);
    // One reply per script line (see fixture_script.jsonl).
    ASSERT_EQ(replies.size(), 13u);
    EXPECT_EQ(replies[3]["value"], true);                // pending right after the request
    EXPECT_EQ(replies[5]["value"], false);               // ready the frame after
    EXPECT_GT(replies[6]["value"].get<float>(), 12.0f);  // around the wall, not through it
    const auto walker = replies[9]["position"];
    EXPECT_NEAR(walker[0].get<float>(), 6, 0.3f);
    EXPECT_NEAR(walker[2].get<float>(), 1, 0.3f);
    EXPECT_LT(replies[10]["value"].get<float>(), 0.3f);
    const auto crate = replies[8]["position"];
    EXPECT_GT(crate[0].get<float>(), 5);  // inside the zone, x from 5 to 7
    EXPECT_LT(crate[0].get<float>(), 7);
    std::vector<std::string> lines;
    for (const auto& l : replies[11]["lines"]) lines.push_back(l.get<std::string>());
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Crate: collision enter Floor", "Zone: trigger enter Crate",
                                        "Crate: trigger enter Zone"}));
}

}  // namespace
