// `vantorel --check` over a folder with one mistake of each kind: every mistake is one line
// naming its file and JSON path, the summary counts them, and the exit code says there were some.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs the built program as a child process and judges it from outside, by its standard output and
// exit code. check() collects both into a CheckRun, and hasLine() looks in it for a report on a
// given file. One test points the program at a fixture folder with known mistakes, the other runs
// it without a folder and expects no complaints. An exit code of -1 means that the program could
// not be started or did not exit normally.
struct CheckRun {
    std::vector<std::string> lines;
    int exitCode = -1;
};

// The argument goes into a shell command as it stands, so it must already be in shell form.
// Standard error is dropped and only standard output is collected.
CheckRun check(const std::string& extra) {
    const std::string cmd =
        std::string(VANTOREL_BINARY_DIR "/app/vantorel --check ") + extra + " 2>/dev/null";
    CheckRun run;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line(buf);
        // The last line may come without a newline, so one is removed only where it is present.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        run.lines.push_back(line);
    }
    const int status = ::pclose(p);
    // pclose returns a wait status, not the exit code itself, so the code has to be unpacked from
    // it.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The closing slash matters: hasLine() appends the file name directly, and the program is given
// this same string, so its lines must begin with it.
const std::string kFixture = VANTOREL_SOURCE_DIR "/tests/game/flow/fixtures/check/";

// The one line of `file` that holds `text`, after the file's name.
bool hasLine(const CheckRun& run, const std::string& file, const std::string& text) {
    for (const std::string& line : run.lines)
        if (line.starts_with(kFixture + file + ": ") && line.find(text) != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST(ResourceCheck, EveryMistakeInTheFoldersIsOneLineWithItsFileAndJsonPath) {
    const CheckRun run = check("--resources " + kFixture);
    struct Case {
        const char* file;
        const char* text;  // "<json path>: <problem>" or a part of it
    };
    // Seven problems and five warnings, the totals the summary must show. A mistake added to the
    // fixtures needs an entry here and a new count below.
    const Case cases[] = {
        {"Weapons/Unparsable.json", "$: does not parse"},
        {"Weapons/Typo.json", "$.damgae: unknown field of Weapon"},
        {"Weapons/Typo.json", "$.bulletTemplate: asset \"Prefabs/Weapons/Nope\" not found"},
        {"Prefabs/BadOverride.json",
         "$.root.components[0]: unknown component type \"NoSuchComponent\""},
        {"Prefabs/BadOverride.json",
         "$.root.children[0].overrides.Nowhere: no child \"Nowhere\" in the prefab instance"},
        {"Prefabs/BadOverride.json",
         "$.root.children[1].components[0]._door: no object at \"/NoSuchObject\""},
        {"Prefabs/BadOverride.json",
         "$.root.children[1].components[0]._exitPosition[0]: no object at "
         "\"/Broken/Pointer/Door\""},
        {"Items/Nameless.json",
         "$.nameString: warning: no weapon of Weapons/AllWeaponList carries the item "
         "\"Slingshot\""},
        {"Weapons/Bare.json", "$.model: warning: the weapon has no model"},
        {"Levels/Level_NoExit.json", "$.levelTemplate.template: warning: the level has no exit"},
        {"Levels/Level_Empty.json", "$.levelTemplate.template: warning: the level has no enemies"},
        {"Levels/Level_OffMesh.json",
         "$.levelTemplate.template.children[2]: warning: enemy \"Grunt2\" at (20, 0, 2) is off the "
         "navmesh"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(hasLine(run, c.file, c.text)) << c.file << ": " << c.text;
    // Grunt1 shares the level with the reported Grunt2, so the navmesh check has to judge each
    // enemy separately.
    EXPECT_FALSE(hasLine(run, "Levels/Level_OffMesh.json", "Grunt1"))
        << "the enemy on the floor is fine";
    ASSERT_FALSE(run.lines.empty());
    // Cuts off everything before the first colon, so only the counts are compared.
    EXPECT_EQ(run.lines.back().substr(run.lines.back().find(':')), ": 7 problems, 5 warnings");
    EXPECT_EQ(run.exitCode, 1);
}

TEST(ResourceCheck, TheShippedResourcesHaveNoProblem) {
    const CheckRun run = check("");
    // Fatal, because back() and front() below need at least one line.
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back().substr(run.lines.back().find(':')), ": 0 problems, 0 warnings");
    EXPECT_EQ(run.exitCode, 0) << run.lines.front();
}
