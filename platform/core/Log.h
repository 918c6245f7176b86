#pragma once
// The engine log: plain trace lines, no levels. Lines go to the current sink (stderr by default)
// and into a buffer that tests and the automation protocol read back.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace platform {

class LogCapture;
namespace detail {
void writeLog(std::string_view line, bool debug);
}  // namespace detail

void log(std::string_view line);

template <class... Args>
void logf(fmt::format_string<Args...> format, Args&&... args) {
    log(fmt::format(format, std::forward<Args>(args)...));
}

// A trace line of routine behaviour that may come many times a second (a hit name on every
// shot, a push on every physics step). Captures (tests) always see it; the sink and the
// protocol's buffer only while debug lines are on, so a real problem is not buried among them.
void logDebug(std::string_view line);
// Off by default; the host turns it on when VANTOREL_DEBUG_LOG is set.
void setDebugLog(bool on);

// Where lines are written besides the buffer; an empty sink writes nowhere.
void setLogSink(std::function<void(std::string_view)> sink);

// Lines written since the last call (for the automation protocol).
std::vector<std::string> takeLogLines();

// Collects every line written while it lives; for tests.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    int count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

  private:
    friend void detail::writeLog(std::string_view, bool);
    std::vector<std::string> lines_;
    LogCapture* previous_;
};

}  // namespace platform
