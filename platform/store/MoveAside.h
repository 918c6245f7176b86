#pragma once
// Keeping a store file that cannot be read, out of the way of a fresh one.
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

namespace platform::store {

// Renames `file` to `<file>.corrupt-YYYYMMDD-HHMMSS` (UTC time `when`; "-2", "-3"... when that
// name is taken) together with its SQLite journal files, and returns the new name. Nothing
// existing is replaced. None, with `error` set, when a rename fails.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::time_t when,
                                               std::error_code& error);

}  // namespace platform::store
