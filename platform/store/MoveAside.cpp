#include "platform/store/MoveAside.h"

#include <array>
#include <string>

namespace platform::store {
namespace {

namespace fs = std::filesystem;

// The write-ahead log belongs to the file: left behind, SQLite would replay it into the fresh
// store. Moved along under the matching name, the kept copy still opens with its journal.
constexpr std::array<const char*, 3> kParts = {"", "-wal", "-shm"};

fs::path withSuffix(const fs::path& file, const char* suffix) {
    return file.string() + suffix;
}

bool taken(const fs::path& name) {
    for (const char* part : kParts) {
        std::error_code ignored;
        if (fs::exists(fs::symlink_status(withSuffix(name, part), ignored))) return true;
    }
    return false;
}

fs::path freeName(const fs::path& file, std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = file.string() + ".corrupt-" + stamp;
    fs::path name = base;
    for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

std::optional<fs::path> moveAside(const fs::path& file, std::time_t when, std::error_code& error) {
    const fs::path aside = freeName(file, when);
    for (const char* part : kParts) {
        const fs::path from = withSuffix(file, part);
        std::error_code ignored;
        if (!fs::exists(fs::symlink_status(from, ignored))) continue;
        fs::rename(from, withSuffix(aside, part), error);
        if (error) return std::nullopt;
    }
    return aside;
}

}  // namespace platform::store
