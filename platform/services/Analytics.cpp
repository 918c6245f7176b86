#include "platform/services/Analytics.h"

#include <cmath>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform::services {

// Opened for each event, so that every line is on disk once the call returns.
void FileAnalytics::send(const Json& event) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << event.dump() << '\n';
    out.flush();
    if (out) return;
    if (!failureLogged_) logf("Analytics: cannot append to {}; events are lost", file_.string());
    failureLogged_ = true;
}

Analytics::Analytics() : backend_(std::make_unique<RecordingAnalytics>()) {}

Analytics& Analytics::of(World& world) {
    if (auto* a = world.service<Analytics>()) return *a;
    return world.addService(std::make_shared<Analytics>());
}

Analytics& Analytics::current() {
    return of(World::current());
}

void Analytics::levelStarted(int levelIndex) {
    level_ = levelIndex;
    send("levelStarted");
}
void Analytics::levelFailed() {
    send("levelFailed");
}
void Analytics::levelCompleted() {
    send("levelCompleted");
}

void Analytics::send(const char* event) {
    Json j = {{"event", event}};
    if (level_) j["level"] = *level_;
    // Engine time in milliseconds' precision, so that a headless run writes the same lines
    // every time.
    if (World* world = World::currentOrNull())
        j["time"] = std::round(world->time().realtimeSinceStartup * 1000) / 1000;
    backend_->send(j);
}

}  // namespace platform::services
