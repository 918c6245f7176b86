/*
 * Loads each JSON resource through the ordinary loaders and turns what they log into a report and
 * an exit code. Log capture starts when the ResourceCheck is constructed, so it must exist before
 * anything whose messages should count. run() loads the files first, then lets the rules look at
 * what loaded, and only then reads the captured lines, so lines the rules log are reported too.
 */
#include "platform/assets/ResourceCheck.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "platform/assets/Resources.h"
#include "platform/core/World.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Every resource path under the roots, once, sorted.
std::vector<std::string> resourcePaths(const Resources& resources) {
    // A file present in two roots gives one path, since locate() picks the root to load from.
    std::set<std::string> paths;
    for (const fs::path& root : resources.roots()) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (!it->is_regular_file() || it->path().extension() != ".json") continue;
            fs::path rel = it->path().lexically_relative(root);
            rel.replace_extension();
            paths.insert(rel.generic_string());
        }
    }
    return {paths.begin(), paths.end()};
}

// The loaders' lines name the file first: "<root>/<path>.json: ...".
bool isResourceLine(const std::string& line) {
    return line.find(".json: ") != std::string::npos;
}

}  // namespace

bool isResourceWarning(const std::string& line) {
    return isResourceLine(line) && line.find(": warning: ") != std::string::npos;
}
bool isResourceProblem(const std::string& line) {
    return isResourceLine(line) && !isResourceWarning(line);
}

void ResourceCheck::loadFile(const std::string& resourcePath) {
    Resources& resources = *world_->service<Resources>();
    const auto file = resources.locate(resourcePath);
    const auto json = file ? Resources::parseFile(*file) : std::nullopt;
    // A file that does not parse has already been logged by parseFile(), so it can be dropped
    // silently here.
    if (!json || !json->is_object()) return;
    if (json->contains("objects")) {
        world_->beginScene(json->value("name", resourcePath), -1);
        resources.buildSceneObjects(*json, file->string());
    } else if (json->contains("type")) {
        // load() may hand back an asset that another file's reference already loaded; it is still
        // listed once, under its own path.
        if (Object* o = resources.load(resourcePath))
            loaded_.push_back({resourcePath, file->string(), o});
    }
    // Anything else is a settings file, read by the host at its start: parsing was its check.
}

int ResourceCheck::run(World& world, std::ostream& out) {
    world_ = &world;
    setLogSink({});  // the lines come once, below, without the trace lines of what loaded
    const auto paths = resourcePaths(*world.service<Resources>());
    for (const std::string& path : paths) loadFile(path);
    for (const Rule& rule : rules_) rule(*this);
    std::vector<std::string> lines;
    for (const std::string& line : capture_.lines())
        if (isResourceLine(line) && std::find(lines.begin(), lines.end(), line) == lines.end())
            lines.push_back(line);
    // With five distinct lines of which two are warnings, problems is 3 and the exit code 1; with
    // two warnings alone it is 0.
    const auto warnings = std::count_if(lines.begin(), lines.end(), isResourceWarning);
    const auto problems = std::ptrdiff_t(lines.size()) - warnings;
    for (const std::string& line : lines) out << line << '\n';
    out << fmt::format("Checked {} files: {} problems, {} warnings", paths.size(), problems,
                       warnings)
        << std::endl;
    return problems == 0 ? 0 : 1;
}

}  // namespace platform
