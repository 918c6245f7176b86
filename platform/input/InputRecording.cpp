/*
 * Stores a run's input events by frame number and converts them, with the run's starting data, to
 * and from JSON. record and play hook the observe and feed callbacks of an Input and touch nothing
 * but frames; the other fields are left to the caller. save and load add file access around toJson
 * and fromJson, and one bad event is enough to refuse a whole file.
 */
#include "platform/input/InputRecording.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "platform/core/Log.h"

namespace platform {

namespace {

// In the order of InputEvent::Kind, since eventJson indexes by kind and eventFrom turns the
// position found back into one.
constexpr std::array<std::string_view, 4> kKindNames{"key", "pointer", "touch", "joystick"};

// One event as a short array: [kind, x, y, down] plus the key name or the touch id.
Json eventJson(const InputEvent& e) {
    // Pressing R becomes ["key", 0.0, 0.0, true, "R"]; pointer and joystick events stop after four
    // entries.
    Json j = Json::array({kKindNames[size_t(e.kind)], e.position.x, e.position.y, e.down});
    if (e.kind == InputEvent::Kind::Key) j.push_back(keyName(e.key));
    if (e.kind == InputEvent::Kind::Touch) j.push_back(e.touchId);
    return j;
}

std::optional<InputEvent> eventFrom(const Json& j) {
    // Types are checked before the values are read, so a malformed event gives nullopt rather than
    // an exception.
    if (!j.is_array() || j.size() < 4 || !j[0].is_string() || !j[1].is_number() ||
        !j[2].is_number() || !j[3].is_boolean())
        return std::nullopt;
    const auto kind = std::find(kKindNames.begin(), kKindNames.end(), j[0].get<std::string>());
    if (kind == kKindNames.end()) return std::nullopt;
    InputEvent e{InputEvent::Kind(kind - kKindNames.begin()), Key::Unknown, 0,
                 Vec2(j[1].get<float>(), j[2].get<float>()), j[3].get<bool>()};
    if (e.kind == InputEvent::Kind::Key) {
        if (j.size() < 5 || !j[4].is_string()) return std::nullopt;
        e.key = keyFromName(j[4].get<std::string>());
        if (e.key == Key::Unknown) return std::nullopt;
    }
    if (e.kind == InputEvent::Kind::Touch) {
        if (j.size() < 5 || !j[4].is_number_integer()) return std::nullopt;
        e.touchId = j[4].get<int>();
    }
    return e;
}

}  // namespace

void InputRecording::record(Input& input) {
    // The callback keeps a pointer to this recording, which must stay alive and in place as long
    // as input may call it. It replaces any earlier observer.
    input.observe = [this](int frame, const std::vector<InputEvent>& applied) {
        // operator[] creates a missing entry, so the check keeps frames without input out of the
        // map.
        if (!applied.empty())
            frames[frame].insert(frames[frame].end(), applied.begin(), applied.end());
    };
}

void InputRecording::play(Input& input) const {
    input.feed = [this](int frame, std::vector<InputEvent>& queue) {
        // Recorded events go behind those already queued for the frame; live input is not blocked.
        if (auto it = frames.find(frame); it != frames.end())
            queue.insert(queue.end(), it->second.begin(), it->second.end());
    };
}

Json InputRecording::toJson() const {
    Json j{{"seed", seed},
           {"level", level ? Json(*level) : Json()},
           {"resources", resourceRoots},
           {"screen", {screen.x, screen.y}},
           {"settings", settings},
           {"frameCount", frameCount}};
    Json input = Json::array();
    for (const auto& [frame, events] : frames) {
        Json row = Json::array({frame});
        for (const InputEvent& e : events) row.push_back(eventJson(e));
        input.push_back(std::move(row));
    }
    j["input"] = std::move(input);
    j["outcome"] = outcome;
    return j;
}

std::optional<InputRecording> InputRecording::fromJson(const Json& j, std::string& error) {
    InputRecording r;
    try {
        // at throws when a key is missing and get when the type is wrong; both land in the catch
        // below, which passes the library's text on as error.
        r.seed = j.at("seed").get<int>();
        if (!j.at("level").is_null()) r.level = j.at("level").get<int>();
        r.resourceRoots = j.at("resources").get<std::vector<std::string>>();
        r.screen = {j.at("screen").at(0).get<int>(), j.at("screen").at(1).get<int>()};
        r.settings = j.at("settings");
        r.frameCount = j.at("frameCount").get<int>();
        // The only optional key: without it the outcome is null.
        r.outcome = j.value("outcome", Json());
        const Json& input = j.at("input");
        for (size_t i = 0; i < input.size(); ++i) {
            const Json& row = input[i];
            if (!row.is_array() || row.empty() || !row[0].is_number_integer()) {
                error = "input[" + std::to_string(i) + "] is not [frame, events...]";
                return std::nullopt;
            }
            // Two rows with the same frame number are joined, in row order.
            auto& events = r.frames[row[0].get<int>()];
            for (size_t k = 1; k < row.size(); ++k) {
                auto e = eventFrom(row[k]);
                if (!e) {
                    error = "input[" + std::to_string(i) + "][" + std::to_string(k) +
                            "] is not an input event";
                    return std::nullopt;
                }
                events.push_back(*e);
            }
        }
    } catch (const Json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    return r;
}

bool InputRecording::save(const std::filesystem::path& file) const {
    std::ofstream out(file);
    out << toJson().dump() << '\n';
    if (!out) logf("Cannot write the recording {}", file.string());
    return bool(out);
}

std::optional<InputRecording> InputRecording::load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        logf("Cannot read the recording {}", file.string());
        return std::nullopt;
    }
    // With exceptions off, a syntax error gives a discarded value, which is turned into an error
    // text here and kept from fromJson.
    const Json j = Json::parse(in, nullptr, false);
    std::string error = j.is_discarded() ? "not JSON" : "";
    auto r = error.empty() ? fromJson(j, error) : std::nullopt;
    if (!r) logf("The recording {} cannot be played: {}", file.string(), error);
    return r;
}

}  // namespace platform
