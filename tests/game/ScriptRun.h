#pragma once
// Runs the real program headless on a script of automation commands and returns its replies.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

inline std::vector<platform::Json> runScript(const std::filesystem::path& dir,
                                             const std::vector<std::string>& commands,
                                             const std::string& extra = "") {
    const auto script = dir / "script.jsonl";
    std::ofstream out(script);
    for (const auto& c : commands) out << c << "\n";
    out.close();
    const std::string cmd =
        std::string(VANTOREL_BINARY_DIR "/app/vantorel --headless --data-dir ") + dir.string() +
        " --script " + script.string() + " " + extra + " 2>/dev/null";
    std::vector<platform::Json> replies;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return replies;
    char buf[16384];
    while (std::fgets(buf, sizeof buf, p)) replies.push_back(platform::Json::parse(buf));
    ::pclose(p);
    return replies;
}
