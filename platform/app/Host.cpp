#include "platform/app/Host.h"

#include <fstream>
#include <iostream>

#include "platform/app/Automation.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"

#ifndef VANTOREL_RESOURCES_DIR
#define VANTOREL_RESOURCES_DIR "resources"
#endif

namespace platform {

Host::Host(HostOptions options) : options_(std::move(options)) {}
Host::~Host() {
    automation_.reset();
    world_.reset();
}

bool Host::setUp() {
    if (!options_.headless) {
        log("The window is not available in this build yet; run with --headless");
        return false;
    }
    Random::initState(options_.seed.value_or(0));
    registerEngineTypes();
    world_ = std::make_unique<World>();
    World& w = *world_;
    w.addSubsystem(std::make_unique<Input>());
    auto& resources = w.addService(std::make_shared<Resources>(w));
    resources.addRoot(VANTOREL_RESOURCES_DIR);
    for (const auto& root : options_.resourceRoots) resources.addRoot(root);
    if (auto layers = resources.readJson("Settings/Layers")) {
        LoadContext ctx("Settings/Layers");
        Layers::load(*layers, ctx);
    }
    w.addService(std::shared_ptr<SettingsStore>(SettingsStore::openFile(options_.dataDir / "settings.db")));
    auto& scenes = w.addSubsystem(std::make_unique<SceneManager>(w, resources));
    automation_ = std::make_unique<Automation>(w, Automation::Hooks{[this] { runFrame(); }, {}, {}});
    if (onStart) onStart(*this);
    else if (scenes.loadBuildList() && scenes.sceneCount() > 0) scenes.loadScene(0);
    return true;
}

void Host::runFrame() {
    world_->frame(options_.frameTime);
    ++framesRun_;
}

int Host::run() {
    if (!setUp()) return 2;
    return options_.script.empty() ? runFrames() : runScript();
}

int Host::runFrames() {
    while (options_.frames < 0 || framesRun_ < options_.frames) runFrame();
    return 0;
}

// Replies go to stdout, one per line; the log stays on stderr.
int Host::runScript() {
    std::ifstream file;
    if (options_.script != "-") {
        file.open(options_.script);
        if (!file) {
            logf("Cannot read the script {}", options_.script);
            return 2;
        }
    }
    std::istream& in = options_.script == "-" ? std::cin : file;
    std::string line;
    while (!automation_->quitRequested() && std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::cout << automation_->handle(line) << '\n' << std::flush;
        if (options_.frames >= 0 && framesRun_ >= options_.frames) break;
    }
    return 0;
}

}  // namespace platform
