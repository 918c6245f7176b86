#pragma once
// A run's input as it crossed the input queue, frame by frame, with what the run started from
// (seed, level override, resource folders, screen size, stored settings) and how it ended. Fed
// back into the queue, it plays the same run again: the frame is deterministic for fixed inputs.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/input/Input.h"

namespace platform {

struct InputRecording {
    int seed = 0;
    std::optional<int> level;
    std::vector<std::string> resourceRoots;
    IVec2 screen{0, 0};
    Json settings = Json::object();  // the stored settings at the start: key to int or string
    int frameCount = 0;
    std::map<int, std::vector<InputEvent>> frames;  // only frames that had input
    Json outcome;                                   // what the game reported at the end

    // Appends every frame's applied events to this recording.
    void record(Input& input);
    // Feeds the recorded events into the queue at their frames.
    void play(Input& input) const;

    Json toJson() const;
    // Null with `error` set when the text is not a recording.
    static std::optional<InputRecording> fromJson(const Json& j, std::string& error);
    bool save(const std::filesystem::path& file) const;
    // Logs the file and what is wrong with it when it cannot be read.
    static std::optional<InputRecording> load(const std::filesystem::path& file);
};

}  // namespace platform
