/*
 * Turns the command line into HostOptions through CLI11 and picks the folder for stored data when
 * none is named. Options with a plain field are bound straight to it; those held as optionals or
 * paths pass through locals and are copied over once the parse has succeeded. A failed parse
 * returns no options, only the exit code.
 */
#include "platform/app/HostOptions.h"

#include <cstdlib>

#include <CLI/CLI.hpp>

namespace platform {

ParsedCommandLine parseCommandLine(int argc, char** argv) {
    CLI::App app{"Vantorel: a top-down action game"};
    HostOptions o;
    int seed = 0, level = 0;
    std::string dataDir;
    std::vector<std::string> roots;
    app.add_flag("--headless", o.headless,
                 "Run without a window (null renderer, fixed frame time)");
    app.add_option("--frames", o.frames, "Quit after N frames");
    // The handle is kept for its count(): the local 0 alone could not tell `--seed 0` from no seed
    // at all.
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the random generator");
    app.add_option("--data-dir", dataDir, "Folder for the settings store and analytics");
    app.add_option("--resources", roots, "An extra resource folder, searched first (repeatable)");
    auto* levelOpt = app.add_option("--level", level, "Level override passed to the game");
    app.add_option("--script", o.script,
                   "Automation commands, one JSON object per line (a file, or - for stdin)");
    app.add_flag("--check", o.check,
                 "Load every resource, print each problem and a summary; exit 1 on any problem");
    app.add_flag("--watch", o.watch,
                 "Reload the level in place when a file under the resource roots changes");
    std::string record, replay;
    app.add_flag("--bot", o.bot, "The built-in bot plays the level; exits 0 on a win, 1 on a loss");
    app.add_option("--bot-levels", o.botLevels,
                   "With --bot: play on through N levels, tapping CONTINUE after each win")
        ->check(CLI::PositiveNumber);
    app.add_option("--record", record, "Write the seed and the input of this run to FILE");
    app.add_option("--replay", replay,
                   "Play a recorded run back headless; exits 1 when it ends differently");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help also arrives here as a ParseError; app.exit prints the help or the error and
        // gives 0 for help, nonzero for a bad argument.
        return {std::nullopt, app.exit(e)};
    }
    if (o.check) o.headless = true;
    if (seedOpt->count()) o.seed = seed;
    if (levelOpt->count()) o.level = level;
    o.dataDir = dataDir.empty() ? defaultDataDir() : std::filesystem::path(dataDir);
    for (const auto& r : roots) o.resourceRoots.emplace_back(r);
    o.record = record;
    o.replay = replay;
    return {o, 0};
}

std::filesystem::path defaultDataDir() {
    // A variable that is set but empty counts as unset, so an empty XDG_DATA_HOME falls through to
    // HOME, and an empty HOME to the current folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "vantorel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "vantorel";
    return std::filesystem::current_path() / "vantorel-data";
}

}  // namespace platform
