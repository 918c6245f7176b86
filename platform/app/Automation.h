#pragma once
// The automation protocol: one JSON command per line in, one JSON reply per line out, in order.
// Every reply is {"ok":true,...} or {"ok":false,"error":"..."}; a bad line gets an error reply and
// the run goes on. Screen points are pixels from the top-left corner; objects are named by path
// ("/Root/Child") or by "id" (from `find`).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace platform {

class World;
class GameObject;

class Automation {
  public:
    struct Hooks {
        std::function<void()> runFrame;  // one whole frame of the host loop
        std::function<std::optional<Vec2>(GameObject&)> screenPointOf;  // for taps on objects
        std::function<std::optional<Vec4>(GameObject&)> screenRectOf;   // x, y, width, height
        std::function<bool(const std::filesystem::path&)> screenshot;
    };

    Automation(World& world, Hooks hooks);

    // Handles one line and returns its reply (without a newline).
    std::string handle(const std::string& line);
    bool quitRequested() const { return quit_; }
    // Ends the run after the frame in progress (the host's answer to SIGTERM / SIGINT).
    void requestQuit() { quit_ = true; }

  private:
    Json dispatch(const Json& cmd);
    Json step(const Json& cmd);
    Json joystick(const Json& cmd);
    Json tap(const Json& cmd);
    Json drag(const Json& cmd);
    Json key(const Json& cmd);
    Json get(const Json& cmd);
    Json set(const Json& cmd);
    Json find(const Json& cmd);
    Json call(const Json& cmd);
    Json object(const Json& cmd);
    Json prefs(const Json& cmd);
    Json prefsSet(const Json& cmd);
    Json prefsDelete(const Json& cmd);
    Json log(const Json& cmd);
    Json screenshot(const Json& cmd);

    GameObject& target(const Json& cmd, const char* key = "path");
    Vec2 point(const Json& value);
    Vec2 pointOf(GameObject& object);
    Json frameReply();
    void frames(int n);

    World& world_;
    Hooks hooks_;
    bool quit_ = false;
};

}  // namespace platform
