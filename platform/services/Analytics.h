#pragma once
// Level analytics: started (with the 0-based level index), failed, completed. Each event is a
// JSON object handed to a backend: the file one appends it as one line to a file in the data
// folder (an offline queue another tool can send on), the recording one keeps it for tests.
// One per world; until the host sets a backend, events are recorded in memory only.
//
//   {"event": "levelStarted", "level": 0, "time": 0.5}
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Reflection.h"

namespace platform {
class World;
}

namespace platform::services {

class AnalyticsBackend {
  public:
    virtual ~AnalyticsBackend() = default;
    virtual void send(const Json& event) = 0;
};

class RecordingAnalytics final : public AnalyticsBackend {
  public:
    void send(const Json& event) override { events_.push_back(event); }
    const std::vector<Json>& events() const { return events_; }

  private:
    std::vector<Json> events_;
};

class FileAnalytics final : public AnalyticsBackend {
  public:
    explicit FileAnalytics(std::filesystem::path file) : file_(std::move(file)) {}
    void send(const Json& event) override;
    const std::filesystem::path& file() const { return file_; }
    static constexpr const char* kFileName = "analytics.jsonl";

  private:
    std::filesystem::path file_;
    bool failureLogged_ = false;
};

class Analytics {
  public:
    Analytics();
    static Analytics& current();
    static Analytics& of(World& world);
    void setBackend(std::unique_ptr<AnalyticsBackend> backend) { backend_ = std::move(backend); }
    AnalyticsBackend& backend() const { return *backend_; }

    void levelStarted(int levelIndex);
    // Failure and completion name the level last started, when there was one.
    void levelFailed();
    void levelCompleted();

  private:
    void send(const char* event);
    std::unique_ptr<AnalyticsBackend> backend_;
    std::optional<int> level_;
};

}  // namespace platform::services
