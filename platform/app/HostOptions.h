#pragma once
// The `vantorel` program's command line.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct HostOptions {
    bool headless = false;
    int frames = -1;                // quit after this many frames; -1 runs until quit
    std::optional<int> seed;        // the random generator's seed
    std::filesystem::path dataDir;  // empty: the user's data folder
    std::vector<std::filesystem::path> resourceRoots;  // searched before the game's own
    std::optional<int> level;                          // the game's level override
    std::string script;              // automation input: a file, "-" for stdin, empty for none
    bool bot = false;                // the game plays itself
    int botLevels = 1;               // with bot: levels played on, one after another
    std::filesystem::path record;    // write the run's input here at the end
    std::filesystem::path replay;    // play a recorded run back, headless
    float frameTime = 1.0f / 60.0f;  // headless frame time
    bool fixedFrameTime = false;     // a window steps by frameTime too, as a test needs
    bool check = false;              // check every resource and quit (no window, no stored data)
    bool watch = false;              // reload the level when a resource file changes
};

// Parses argv; on --help or a bad argument prints the usage and returns the exit code instead.
struct ParsedCommandLine {
    std::optional<HostOptions> options;
    int exitCode = 0;
};
ParsedCommandLine parseCommandLine(int argc, char** argv);

// XDG data home (or ~/.local/share) + "/vantorel".
std::filesystem::path defaultDataDir();

}  // namespace platform
