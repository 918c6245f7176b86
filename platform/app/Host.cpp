#include "platform/app/Host.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <variant>

#include "platform/anim/AnimationSystem.h"
#include "platform/app/Automation.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/ResourceCheck.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/DevPanel.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/UiSystem.h"

#ifndef VANTOREL_RESOURCES_DIR
#define VANTOREL_RESOURCES_DIR "resources"
#endif

namespace platform {

namespace {

// Interface atlases go to the renderer's textures.
class RendererTextures final : public ui::TextureHost {
  public:
    explicit RendererTextures(render::Renderer& r) : renderer_(r) {}
    render::TextureId createTexture(int w, int h, const uint8_t* rgba) override {
        return renderer_.createTexture(w, h, rgba);
    }
    bool needsPixels() const override { return renderer_.drawsPixels(); }

  private:
    render::Renderer& renderer_;
};

double wallClock() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The interface laid out for what changed since the frame (a script's commands run between
// frames), or null.
ui::UiSystem* laidOutInterface(GameObject& o) {
    auto* ui = ui::UiSystem::current();
    if (ui) ui->updateLayout(o.world());
    return ui;
}

// Where a tap on an object lands: its interface rectangle, else its place through the main camera.
std::optional<Vec4> screenRectOf(GameObject& o) {
    auto* ui = laidOutInterface(o);
    return ui ? ui->screenRectOf(o) : std::nullopt;
}

std::optional<Vec2> screenPointOf(GameObject& o) {
    if (auto* ui = laidOutInterface(o))
        if (auto p = ui->screenPointOf(o)) return p;
    if (auto* cam = render::Camera::main()) {
        const Vec3 s = cam->worldToScreenPoint(o.transform().position());
        if (s.z > 0) return Vec2(s.x, s.y);
    }
    return std::nullopt;
}

// SIGTERM and SIGINT end the run at the next frame through the normal quit, so what a quit
// saves is saved. The handler is installed after every library that sets its own (SDL's only
// posts a quit event, which a headless run never reads).
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) {
    stopSignal = signal;
}

struct SignalHandlers {
    struct sigaction previousTerm {
    }, previousInt{};
    void install() {
        stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: a blocking read of the script returns at once
        sigaction(SIGTERM, &action, &previousTerm);
        sigaction(SIGINT, &action, &previousInt);
    }
    void restore() {
        sigaction(SIGTERM, &previousTerm, nullptr);
        sigaction(SIGINT, &previousInt, nullptr);
    }
};
SignalHandlers signalHandlers;

}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)) {}

Host::~Host() {
    signalHandlers.restore();
    automation_.reset();
    world_.reset();
    window_.reset();  // the GL context outlives every renderer resource
}

bool Host::setUp() {
    if (!options_.replay.empty() && !startReplay()) return false;
    if (!options_.headless) {
        window_ = render::Window::open({});
        if (!window_) {
            log("No window could be opened (is there a display?); run with --headless to play "
                "without one");
            return false;
        }
    }
    setDebugLog(std::getenv("VANTOREL_DEBUG_LOG") != nullptr);
    registerEngineTypes();
    world_ = std::make_unique<World>();
    World& w = *world_;
    Random::initState(options_.seed.value_or(0));  // the world's sequence
    auto& resources = w.addService(std::make_shared<Resources>(w));
    resources.addRoot(VANTOREL_RESOURCES_DIR);
    for (const auto& root : options_.resourceRoots) resources.addRoot(root);
    if (auto layers = resources.readJson("Settings/Layers")) {
        LoadContext ctx("Settings/Layers");
        Layers::load(*layers, ctx);
    }
    // A replay or a check leaves the player's stored data alone.
    const bool ownStore = options_.replay.empty() && !options_.check;
    auto& store = w.addService(std::shared_ptr<SettingsStore>(
        ownStore ? SettingsStore::openFile(options_.dataDir / "settings.db")
                 : SettingsStore::inMemory()));
    if (!options_.replay.empty()) {
        for (const auto& [key, value] : recording_.settings.items())
            value.is_string() ? store.setString(key, value.get<std::string>())
                              : store.setInt(key, value.get<int>());
    } else {
        for (const auto& [key, value] : store.all())
            std::visit([&, k = key](const auto& v) { recording_.settings[k] = v; }, value);
    }
    if (!options_.check)
        services::Analytics::of(w).setBackend(std::make_unique<services::FileAnalytics>(
            options_.dataDir / services::FileAnalytics::kFileName));
    services::Haptics::of(w).setBackend(services::makeDeviceHaptics());
    addSubsystems();
    applyPhysicsSettings();
    if (!renderer_) return false;
    recording_.screen = renderer_->outputSize();
    if (!options_.replay.empty())
        recording_.play(*input_);
    else if (!options_.record.empty())
        recording_.record(*input_);
    Automation::Hooks hooks{[this] { runFrame(); }, screenPointOf, screenRectOf, {}};
    if (window_) {
        hooks.screenshot = [this](const std::filesystem::path& f) {
            return renderer_->screenshot(f);
        };
        // A script's screenshots come after the window showed the frame.
        renderer_->keepFrameImages(!options_.script.empty());
    }
    automation_ = std::make_unique<Automation>(w, std::move(hooks));
    auto& scenes = *w.service<SceneManager>();
    if (options_.check) return true;
    if (onStart)
        onStart(*this);
    else if (scenes.loadBuildList() && scenes.sceneCount() > 0)
        scenes.loadScene(0);
    if (scenes.loadFailed()) return false;  // the line saying why is in the log
    signalHandlers.install();
    return true;
}

// The frame's order of subsystems: input, scene loads and the interface's pointer events first;
// physics steps and the navmesh; tweens, animation; the interface's draw list, then the renderer.
void Host::addSubsystems() {
    World& w = *world_;
    input_ = &w.addSubsystem(std::make_unique<Input>());
    w.addSubsystem(std::make_unique<SceneManager>(w, *w.service<Resources>()));
    auto& ui = w.addSubsystem(std::make_unique<ui::UiSystem>());
    w.addSubsystem(std::make_unique<PhysicsWorld>());
    w.addSubsystem(std::make_unique<NavSystem>());
    w.addSubsystem(std::make_unique<tween::TweenSubsystem>());
    w.addSubsystem(std::make_unique<anim::AnimationSystem>());
    w.addSubsystem(std::make_unique<render::DevPanel>());
    if (auto* quality = w.service<Resources>()->load<render::QualityTable>("Settings/Quality"))
        render::QualitySettings::of(w).setTable(*quality);
    const IVec2 replayScreen = recording_.screen.x > 0 ? recording_.screen : IVec2(540, 1170);
    std::unique_ptr<render::Renderer> renderer =
        window_ ? render::makeGlRenderer(*window_)
                : render::makeNullRenderer(replayScreen, render::NullFrames::Skipped);
    if (!renderer) {
        log("The renderer could not start (OpenGL 3.3 is needed); run with --headless to play "
            "without one");
        return;
    }
    renderer_ = &w.addSubsystem(std::move(renderer));
    renderer_->setImageSource(
        [&res = *w.service<Resources>()](const std::string& file) { return res.readImage(file); });
    auto textures = std::make_shared<RendererTextures>(*renderer_);
    w.addService(textures);
    ui.setTextureHost(textures.get());
    renderer_->setUiSource([&ui] { return &ui.drawList(); });
}

// Gravity, the layers that meet and the navmesh's agent size, from Settings/Physics.
void Host::applyPhysicsSettings() {
    World& w = *world_;
    auto j = w.service<Resources>()->readJson("Settings/Physics");
    if (!j) return;
    LoadContext ctx("Settings/Physics");
    w.service<PhysicsWorld>()->applySettings(*j, ctx);
    if (auto nav = j->find("navigation"); nav != j->end()) {
        ctx.push("navigation");
        w.service<NavSystem>()->applySettings(*nav, ctx);
        ctx.pop();
    }
}

bool Host::done() const {
    return closed_ || stopSignal != 0 || (options_.frames >= 0 && framesRun_ >= options_.frames);
}

// A scene that cannot load leaves nothing to play: the run ends with status 2.
bool Host::stopRequested() {
    if (auto* scenes = world_->service<SceneManager>(); scenes && scenes->loadFailed())
        exitCode_ = 2;
    if (stopSignal == 0 && exitCode_ == 0) return false;
    if (automation_) automation_->requestQuit();
    return true;
}

// Headless, scripted and recorded runs step by a fixed frame time, so the same inputs replay the
// same run; a played window steps by the real time between frames.
float Host::frameDelta() {
    if (!window_ || options_.fixedFrameTime || !options_.script.empty() || !options_.record.empty())
        return options_.frameTime;
    const double now = wallClock();
    const double dt = lastFrameClock_ < 0 ? options_.frameTime : now - lastFrameClock_;
    lastFrameClock_ = now;
    return float(dt);
}

void Host::runFrame() {
    if (window_ && !window_->pollEvents(input_)) closed_ = true;
    if (auto* ui = ui::UiSystem::current()) {
        const IVec2 size = renderer_->outputSize();
        ui->setScreenSize(Vec2(size));
    }
    world_->frame(frameDelta());
    if (window_) window_->present(render::Screen::of(*world_));
    ++framesRun_;
    if (stopRequested()) closed_ = true;
}

int Host::run() {
    if (options_.check) return runCheck();
    if (!setUp()) return 2;
    const int code = options_.script.empty() ? runFrames() : runScript();
    if (stopSignal != 0) logf("{}: quit", stopSignal == SIGINT ? "SIGINT" : "SIGTERM");
    return options_.record.empty() && options_.replay.empty() ? code
                                                              : std::max(code, finishRecording());
}

void Host::quit(int exitCode) {
    exitCode_ = exitCode;
    closed_ = true;
}

// The check collects from before the set-up, so the settings files read there count too.
int Host::runCheck() {
    ResourceCheck check;
    if (!setUp()) return 2;
    if (onCheck) onCheck(*this, check);
    return check.run(*world_, std::cout);
}

int Host::runFrames() {
    while (!done()) runFrame();
    return exitCode_;
}

// A replay starts from what the recorded run started from and runs as many frames, headless.
bool Host::startReplay() {
    auto r = InputRecording::load(options_.replay);
    if (!r) return false;
    recording_ = std::move(*r);
    options_.headless = true;
    options_.seed = recording_.seed;
    options_.level = recording_.level;
    options_.resourceRoots.assign(recording_.resourceRoots.begin(), recording_.resourceRoots.end());
    options_.frames = recording_.frameCount;
    return true;
}

// A recording is written with how the run ended; a replay prints how it ended and fails when
// that differs from the recording.
int Host::finishRecording() {
    const Json ended = outcome ? outcome() : Json();
    if (options_.replay.empty()) {
        recording_.seed = options_.seed.value_or(0);
        recording_.level = options_.level;
        recording_.resourceRoots.clear();
        for (const auto& root : options_.resourceRoots)
            recording_.resourceRoots.push_back(root.string());
        recording_.frameCount = framesRun_;
        recording_.outcome = ended;
        return recording_.save(options_.record) ? 0 : 2;
    }
    std::cout << Json{{"replay", options_.replay.string()},
                      {"frames", framesRun_},
                      {"outcome", ended}}
                     .dump()
              << '\n';
    if (ended == recording_.outcome) return 0;
    logf("The replay of {} ended differently: recorded {}, replayed {}", options_.replay.string(),
         recording_.outcome.dump(), ended.dump());
    return 1;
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
    while (!automation_->quitRequested() && !done() && std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::cout << automation_->handle(line) << '\n' << std::flush;
    }
    return exitCode_;
}

}  // namespace platform
