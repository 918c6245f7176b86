#include "platform/store/SettingsStore.h"

#include <ctime>
#include <new>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/store/MoveAside.h"
#include "platform/store/SqliteSettingsStore.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using store::OpenFailure;
using store::SqliteSettingsStore;

// The game must run on even without its settings; the line says that this session's changes
// will not be kept.
std::unique_ptr<SettingsStore> inMemoryInstead(const fs::path& file, std::string_view problem) {
    logf("settings store: cannot use '{}' ({}); settings are kept in memory and lost on quit",
         file.string(), problem);
    return SettingsStore::inMemory();
}

std::unique_ptr<SettingsStore> openAt(const fs::path& file, OpenFailure& failure) {
    return SqliteSettingsStore::open(file.string(), fmt::format("'{}'", file.string()), failure);
}

std::unique_ptr<SettingsStore> replaceUnreadable(const fs::path& file, std::string_view problem) {
    std::error_code error;
    const auto aside = store::moveAside(file, std::time(nullptr), error);
    if (!aside)
        return inMemoryInstead(
            file, fmt::format("{}; moving it aside failed: {}", problem, error.message()));
    logf("settings store: cannot read '{}' ({}); moved it to '{}' and started a fresh store",
         file.string(), problem, aside->string());
    OpenFailure failure;
    if (auto fresh = openAt(file, failure)) return fresh;
    return inMemoryInstead(file, failure.message);
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::openFile(const fs::path& requested) {
    std::error_code error;
    // Absolute, so that log lines say exactly where, and a file named ":memory:" stays a file.
    const fs::path file = fs::absolute(requested, error);
    if (!error) fs::create_directories(file.parent_path(), error);
    if (error) return inMemoryInstead(requested, error.message());

    OpenFailure failure;
    if (auto opened = openAt(file, failure)) return opened;
    if (!failure.fileAtFault || !fs::exists(fs::symlink_status(file, error)))
        return inMemoryInstead(file, failure.message);
    return replaceUnreadable(file, failure.message);
}

std::unique_ptr<SettingsStore> SettingsStore::inMemory() {
    OpenFailure failure;
    if (auto opened = SqliteSettingsStore::open(":memory:", "the in-memory store", failure))
        return opened;
    // SQLite needs nothing but memory to open an in-memory database.
    logf("settings store: cannot open an in-memory store ({})", failure.message);
    throw std::bad_alloc();
}

}  // namespace platform
