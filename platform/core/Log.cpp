/*
 * Passes each log line, under one mutex, to the current capture, the sink and a bounded buffer
 * that takeLogLines() empties. The state is a function-local static, built on first use. Captures
 * link to the one they replace, so they must be destroyed in reverse order of creation.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;  // the log is the one engine piece other threads (loaders) may touch
    std::function<void(std::string_view)> sink = [](std::string_view line) {
        // The precision bounds the print, since a string_view need not end in a null.
        std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    };
    std::vector<std::string> unread;
    LogCapture* capture = nullptr;
    bool debug = false;
};

LogState& state() {
    static LogState s;
    return s;
}

constexpr size_t kMaxUnread = 10000;  // the protocol's `log` reads these; old lines go first

}  // namespace

void detail::writeLog(std::string_view line, bool debug) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Captures come before the debug filter, so they receive debug lines even while those are off.
    if (s.capture) s.capture->lines_.emplace_back(line);
    if (debug && !s.debug) return;
    // The sink runs with the mutex held, so it must not log or call other functions here that lock
    // it.
    if (s.sink) s.sink(line);
    if (s.unread.size() >= kMaxUnread) s.unread.erase(s.unread.begin());
    s.unread.emplace_back(line);
}

void log(std::string_view line) {
    detail::writeLog(line, false);
}

void logDebug(std::string_view line) {
    detail::writeLog(line, true);
}

void setDebugLog(bool on) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.debug = on;
}

void setLogSink(std::function<void(std::string_view)> sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

std::vector<std::string> takeLogLines() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Taking and emptying under one lock means no line is returned twice or lost between calls.
    return std::exchange(s.unread, {});
}

LogCapture::LogCapture() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    previous_ = s.capture;
    s.capture = this;
}

LogCapture::~LogCapture() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.capture = previous_;
}

bool LogCapture::contains(std::string_view fragment) const {
    return count(fragment) > 0;
}

int LogCapture::count(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace platform
