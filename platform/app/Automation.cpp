/*
 * Turns one line of JSON into one action on the running world and a JSON reply. handle parses the
 * line and dispatch picks the member function from a table. The helpers at the top read the
 * arguments and throw through fail, so a handler can give up at any depth and handle makes the
 * error reply. Commands that need time to pass run host frames from inside the handler through the
 * runFrame hook. They share quit_, which stops those frames early.
 */
#include "platform/app/Automation.h"

#include <cmath>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"

namespace platform {

namespace {

// The most frames one command may run (about four and a half hours of play at 60 frames a second).
constexpr int64_t kMaxFrames = 1000000;

// Not a Json::exception, so handle sends its text as it stands, without the "bad command: "
// prefix.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it lets callers use a pointer or iterator right after the check, with no else
// branch.
[[noreturn]] void fail(const std::string& why) {
    throw CommandError(why);
}

std::string text(const Json& cmd, const char* key) {
    auto it = cmd.find(key);
    if (it == cmd.end() || !it->is_string()) fail(std::string("\"") + key + "\" must be a string");
    return it->get<std::string>();
}

// A whole number in [min, max], or `fallback` when the member is absent.
int64_t wholeNumber(const Json& cmd, const char* key, int64_t fallback, int64_t min, int64_t max) {
    // An absent member returns the fallback without a range check, so callers must pass one that
    // suits them.
    auto it = cmd.find(key);
    if (it == cmd.end()) return fallback;
    // Values above the int64_t range must be caught while still unsigned: 18446744073709551615
    // read as int64_t would be -1 and could pass a range that includes -1. The cast of max needs
    // max to be zero or more. A number written as 2.0 is a float to the parser and is refused.
    const bool fits = it->is_number_integer() &&
                      !(it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(max));
    const int64_t n = fits ? it->get<int64_t>() : 0;
    if (!fits || n < min || n > max)
        fail(fmt::format("\"{}\" must be a whole number from {} to {}", key, min, max));
    return n;
}

// Screen points and joystick values: finite, and far inside what a float holds.
float coordinate(const Json& value, const char* what) {
    constexpr double kLimit = 1e7;
    // The test is a negated <= so that NaN fails too. A null, which member gives for an absent
    // key, stops at is_number before get could throw.
    if (!value.is_number() || !(std::abs(value.get<double>()) <= kLimit))
        fail(fmt::format("{} must be a number from {} to {}", what, -kLimit, kLimit));
    return float(value.get<double>());
}

// Gives null for an absent key, leaving the caller's own type check to report it.
Json member(const Json& cmd, const char* key) {
    auto it = cmd.find(key);
    return it == cmd.end() ? Json() : *it;
}

Vec2 lerp2(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

// Transform is taken from the object's own accessor; other names go through getComponent.
Component& componentOf(GameObject& o, const std::string& name) {
    Component* c = name == "Transform" ? &o.transform() : o.getComponent(name);
    if (!c) fail("no component " + name + " on " + o.path());
    return *c;
}

Input& inputOf(World& w) {
    Input* in = w.service<Input>();
    if (!in) fail("no input in this run");
    return *in;
}

SettingsStore& storeOf(World& w) {
    SettingsStore* s = w.service<SettingsStore>();
    if (!s) fail("no settings store in this run");
    return *s;
}

}  // namespace

// Only a reference to the world is kept, so the world must outlive this object; Host resets its
// Automation first.
Automation::Automation(World& world, Hooks hooks) : world_(world), hooks_(std::move(hooks)) {}

std::string Automation::handle(const std::string& line) {
    Json reply;
    // Json::exception derives from std::exception, so its handler has to come first for the prefix
    // to be added.
    try {
        std::string error;
        const std::optional<Json> cmd = parseJson(line, error);
        if (!cmd) fail("bad command: " + error);
        if (!cmd->is_object()) fail("a command must be a JSON object");
        reply = dispatch(*cmd);
        // Handlers must return an object, even an empty one: setting a named member on an array or
        // a plain value would throw.
        reply["ok"] = true;
    } catch (const Json::exception& e) {
        reply = {{"ok", false}, {"error", std::string("bad command: ") + e.what()}};
    } catch (const std::exception& e) {
        reply = {{"ok", false}, {"error", e.what()}};
    }
    // "ok" first, for people reading the replies.
    Json ordered = {{"ok", reply["ok"]}};
    for (auto it = reply.begin(); it != reply.end(); ++it)
        if (it.key() != "ok") ordered[it.key()] = it.value();
    // This runs outside the try, so invalid UTF-8 in a string is replaced instead of making dump
    // throw. The indent of -1 keeps the reply on one line.
    return ordered.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json Automation::dispatch(const Json& cmd) {
    const std::string name = text(cmd, "cmd");
    using Handler = Json (Automation::*)(const Json&);
    static const std::pair<const char*, Handler> handlers[] = {
        {"step", &Automation::step},
        {"joystick", &Automation::joystick},
        {"tap", &Automation::tap},
        {"drag", &Automation::drag},
        {"key", &Automation::key},
        {"get", &Automation::get},
        {"set", &Automation::set},
        {"find", &Automation::find},
        {"call", &Automation::call},
        {"object", &Automation::object},
        {"prefs", &Automation::prefs},
        {"prefs_set", &Automation::prefsSet},
        {"prefs_delete", &Automation::prefsDelete},
        {"log", &Automation::log},
        {"screenshot", &Automation::screenshot},
    };
    // Only sets the flag, so quit still gets its ok reply; the host's script loop tests the flag
    // before reading another line.
    if (name == "quit") {
        quit_ = true;
        return Json::object();
    }
    for (const auto& [n, h] : handlers)
        if (name == n) return (this->*h)(cmd);
    fail("unknown command \"" + name + "\"");
}

Json Automation::frameReply() {
    return {{"frame", world_.time().frameCount}, {"time", world_.time().time}};
}

// The flag is tested before each frame because runFrame itself may lead to requestQuit, as Host
// does on a stop signal. A long step then ends early, and frameReply shows how far it got.
void Automation::frames(int n) {
    for (int i = 0; i < n && !quit_; ++i) hooks_.runFrame();
}

Json Automation::step(const Json& cmd) {
    // Zero frames is allowed and just reports the current frame and time.
    frames(int(wholeNumber(cmd, "frames", 1, 0, kMaxFrames)));
    return frameReply();
}

Json Automation::joystick(const Json& cmd) {
    Vec2 v(coordinate(member(cmd, "x"), "\"x\""), coordinate(member(cmd, "y"), "\"y\""));
    // A stick longer than 1 is scaled back to length 1, so (3, 4) with length 5 becomes (0.6,
    // 0.8). A zero stick is passed on as nullopt, which also avoids dividing by zero. No frame
    // runs here.
    const float len = glm::length(v);
    if (len > 1) v /= len;
    inputOf(world_).setScriptedJoystick(len > 0 ? std::optional<Vec2>(v) : std::nullopt);
    return Json::object();
}

GameObject& Automation::target(const Json& cmd, const char* key) {
    // An id wins over a path when both are given.
    if (auto id = cmd.find("id"); id != cmd.end()) {
        if (!id->is_number_integer()) fail("\"id\" must be a number");
        // The cast also gives null for an id that belongs to something other than a GameObject, so
        // both cases end in the same error.
        auto* o = dynamic_cast<GameObject*>(Object::find(ObjectId::unpack(id->get<uint64_t>())));
        if (!o) fail("no object with id " + id->dump());
        return *o;
    }
    const std::string path = text(cmd, key);
    GameObject* o = world_.find(path);
    if (!o) fail("no object at " + path);
    return *o;
}

// A screen point: [x, y] in pixels, or an object path whose screen point the interface knows.
Vec2 Automation::point(const Json& value) {
    if (value.is_array() && value.size() == 2)
        return {coordinate(value[0], "x"), coordinate(value[1], "y")};
    if (!value.is_string()) fail("a point is [x, y] or an object path");
    GameObject* o = world_.find(value.get<std::string>());
    if (!o) fail("no object at " + value.get<std::string>());
    return pointOf(*o);
}

Vec2 Automation::pointOf(GameObject& o) {
    // The hook may be empty, and calling an empty std::function would throw.
    std::optional<Vec2> p = hooks_.screenPointOf ? hooks_.screenPointOf(o) : std::nullopt;
    if (!p) fail(o.path() + " has no point on the screen");
    return *p;
}

Json Automation::tap(const Json& cmd) {
    Vec2 p;
    if (cmd.contains("x") || cmd.contains("y"))
        p = {coordinate(member(cmd, "x"), "\"x\""), coordinate(member(cmd, "y"), "\"y\"")};
    else if (cmd.contains("id"))
        p = pointOf(target(cmd));
    else
        p = point(member(cmd, "path"));
    // The point is worked out once, before any frame, so the release lands where the press did
    // even if the object moves meanwhile. Press and release are queued with a frame between them.
    Input& in = inputOf(world_);
    in.queuePointer(p, true);
    frames(1);
    in.queuePointer(p, false);
    frames(1);
    return frameReply();
}

Json Automation::drag(const Json& cmd) {
    // Both ends and all options are checked before the first press, so a bad command leaves no
    // pointer held down. With the default of 10, the drag takes 12 frames: one to press, 10 to
    // move and one to release.
    const Vec2 from = point(member(cmd, "from")), to = point(member(cmd, "to"));
    const int n = int(wholeNumber(cmd, "frames", 10, 1, kMaxFrames));
    // "release": false keeps holding at "to", so keys can be pressed mid-drag; a later drag from
    // there goes on with it.
    const auto release = cmd.find("release");
    if (release != cmd.end() && !release->is_boolean()) fail("\"release\" must be true or false");
    Input& in = inputOf(world_);
    in.queuePointer(from, true);
    frames(1);
    // Counting starts at 1 because the press already sent "from". With 4 frames, t is 0.25, 0.5,
    // 0.75 and 1.
    for (int i = 1; i <= n; ++i) {
        in.queuePointer(lerp2(from, to, float(i) / float(n)), true);
        frames(1);
    }
    if (release != cmd.end() && !release->get<bool>()) return frameReply();
    in.queuePointer(to, false);
    frames(1);
    return frameReply();
}

// A press and release over two frames, or with "down" a held state from the next frame on.
Json Automation::key(const Json& cmd) {
    const std::string name = text(cmd, "key");
    const Key k = keyFromName(name);
    if (k == Key::Unknown) fail("unknown key \"" + name + "\"");
    Input& in = inputOf(world_);
    if (auto down = cmd.find("down"); down != cmd.end()) {
        if (!down->is_boolean()) fail("\"down\" must be true or false");
        // No frame runs here, so several keys can change state before the same frame.
        in.queueKey(k, down->get<bool>());
        return Json::object();
    }
    in.queueKey(k, true);
    frames(1);
    in.queueKey(k, false);
    frames(1);
    return frameReply();
}

Json Automation::get(const Json& cmd) {
    GameObject& o = target(cmd);
    Component& c = componentOf(o, text(cmd, "component"));
    const std::string fieldName = text(cmd, "field");
    const FieldInfo* f = c.typeInfo().field(fieldName);
    if (!f) fail(c.typeInfo().name() + " has no field " + fieldName);
    SaveContext save;
    // Access is named from the JSON side: write turns the field into JSON, and read, used by set,
    // fills the field from it.
    return {{"value", f->access->write(&c, save)}};
}

Json Automation::set(const Json& cmd) {
    GameObject& o = target(cmd);
    Component& c = componentOf(o, text(cmd, "component"));
    const std::string fieldName = text(cmd, "field");
    const FieldInfo* f = c.typeInfo().field(fieldName);
    if (!f) fail(c.typeInfo().name() + " has no field " + fieldName);
    // Must come before cmd["value"] below, since operator[] on a const Json with a missing key is
    // undefined behaviour.
    if (!cmd.contains("value")) fail("\"value\" is missing");
    // The reader reports trouble through ctx, so the capture has to be in place before read for a
    // logged line to serve as the error text.
    LogCapture problems;
    LoadContext ctx("command");
    ctx.push(fieldName);
    f->access->read(&c, cmd["value"], ctx);
    if (ctx.hadProblems()) fail(problems.lines().empty() ? "bad value" : problems.lines().back());
    return Json::object();
}

Json Automation::find(const Json& cmd) {
    // Tag is tried first, then name, then component, and only one is used. Finding nothing is a
    // success with empty lists.
    std::vector<GameObject*> found;
    if (cmd.contains("tag")) {
        found = world_.findAllWithTag(text(cmd, "tag"));
    } else if (cmd.contains("name")) {
        for (GameObject* o : world_.findAllByName(text(cmd, "name")))
            if (o->activeInHierarchy()) found.push_back(o);
    } else if (cmd.contains("component")) {
        const std::string name = text(cmd, "component");
        const TypeInfo* type = TypeRegistry::find(name);
        if (!type) fail("unknown component type " + name);
        // An object with two matching components is listed once if they come one after the other,
        // since only the last entry is compared.
        for (Component* c : world_.findComponents(*type))
            if (found.empty() || found.back() != &c->gameObject())
                found.push_back(&c->gameObject());
    } else {
        fail("find needs \"tag\", \"name\" or \"component\"");
    }
    // The two lists run in parallel: paths[i] and ids[i] are the same object, and the packed id is
    // the form target unpacks.
    Json paths = Json::array(), ids = Json::array();
    for (GameObject* o : found) {
        paths.push_back(o->path());
        ids.push_back(o->id().packed());
    }
    return {{"paths", paths}, {"ids", ids}};
}

Json Automation::call(const Json& cmd) {
    GameObject& o = target(cmd);
    Component& c = componentOf(o, text(cmd, "component"));
    const std::string methodName = text(cmd, "method");
    const MethodInfo* m = c.typeInfo().method(methodName);
    if (!m) fail(c.typeInfo().name() + " has no operation " + methodName);
    const Json args = cmd.value("args", Json::array());
    if (!args.is_array()) fail("\"args\" must be a list");
    // Checked before invoke, so a wrong count never reaches the method.
    if (int(args.size()) != m->arity)
        fail(methodName + " takes " + std::to_string(m->arity) + " arguments, not " +
             std::to_string(args.size()));
    LogCapture problems;
    LoadContext ctx("command");
    Json result;
    // result is filled through the reference capture and stays null if invoke does not return.
    // Argument problems show up in ctx only after this call.
    world_.guarded(c, methodName, [&] { result = m->invoke(&c, args, ctx); });
    if (ctx.hadProblems())
        fail(problems.lines().empty() ? "bad arguments" : problems.lines().front());
    return {{"value", result}};
}

// The "rect" member is present only when the hook gives one, so scripts must treat it as optional.
Json Automation::object(const Json& cmd) {
    GameObject& o = target(cmd);
    const Transform& t = o.transform();
    const Vec3 p = t.position(), r = t.eulerAngles(), s = t.localScale();
    Json comps = Json::array();
    for (const auto& c : o.components()) comps.push_back(c->typeInfo().name());
    Json reply = {{"path", o.path()},
                  {"id", o.id().packed()},
                  {"active", o.activeInHierarchy()},
                  {"activeSelf", o.activeSelf()},
                  {"position", {p.x, p.y, p.z}},
                  {"rotation", {r.x, r.y, r.z}},
                  {"scale", {s.x, s.y, s.z}},
                  {"layer", o.layer()},
                  {"tag", o.tag()},
                  {"components", comps}};
    // Interface objects on screen: where a script can press or drag them.
    if (auto rect = hooks_.screenRectOf ? hooks_.screenRectOf(o) : std::nullopt)
        reply["rect"] = {rect->x, rect->y, rect->z, rect->w};
    return reply;
}

Json Automation::prefs(const Json&) {
    // Starting from an object makes an empty store reply {} instead of null.
    Json values = Json::object();
    for (const auto& [k, v] : storeOf(world_).all())
        std::visit([&, key = k](const auto& x) { values[key] = x; }, v);
    return {{"values", values}};
}

Json Automation::prefsSet(const Json& cmd) {
    const std::string k = text(cmd, "key");
    // value() returns a copy, and binding it to a const reference keeps it alive to the end of the
    // function.
    const Json& v = cmd.value("value", Json());
    SettingsStore& store = storeOf(world_);
    if (v.is_number_integer()) {
        // Read again through wholeNumber for its range check, so 3000000000 gets an error instead
        // of being cut to an int.
        store.setInt(k, int(wholeNumber(cmd, "value", 0, INT32_MIN, INT32_MAX)));
    } else if (v.is_string()) {
        store.setString(k, v.get<std::string>());
    } else {
        fail("\"value\" must be an integer or a string");
    }
    return Json::object();
}

Json Automation::prefsDelete(const Json& cmd) {
    storeOf(world_).remove(text(cmd, "key"));
    return Json::object();
}

Json Automation::log(const Json&) {
    return {{"lines", takeLogLines()}};
}

Json Automation::screenshot(const Json& cmd) {
    const std::string file = text(cmd, "file");
    // Host sets this hook only when it has a window, so an empty one means there is no picture to
    // save.
    if (!hooks_.screenshot) fail("screenshots need the window (this run is headless)");
    if (!hooks_.screenshot(file)) fail("could not write " + file);
    return {{"file", file}};
}

}  // namespace platform
