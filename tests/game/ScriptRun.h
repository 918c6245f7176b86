#pragma once
// Runs the real program headless on automation commands: a whole script at once, or a session
// driven one command at a time, each reply read before the next command is chosen.
#include <sys/wait.h>
#include <unistd.h>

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

// One run of the program with a pipe each way: a command out, its reply back.
class ProgramSession {
  public:
    ProgramSession(const std::filesystem::path& dataDir, std::vector<std::string> extraArgs = {}) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        std::vector<std::string> args = {"vantorel",       "--headless", "--data-dir",
                                         dataDir.string(), "--script",   "-"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            std::freopen("/dev/null", "w", stderr);
            ::close(in[1]);
            ::close(out[0]);
            ::execv(VANTOREL_BINARY_DIR "/app/vantorel", argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = ::fdopen(in[1], "w");
        from_ = ::fdopen(out[0], "r");
    }
    ~ProgramSession() {
        if (to_) std::fclose(to_);
        if (from_) std::fclose(from_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    bool running() const { return to_ && from_; }

    // The reply, or null when the program is gone or answered nothing readable.
    platform::Json send(const platform::Json& command) {
        if (!running()) return platform::Json();
        std::fputs((command.dump() + "\n").c_str(), to_);
        std::fflush(to_);
        std::string line;
        char buf[65536];
        while (std::fgets(buf, sizeof buf, from_)) {
            line += buf;
            if (line.ends_with('\n')) break;
        }
        return line.empty() ? platform::Json() : platform::Json::parse(line, nullptr, false);
    }

  private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};
