#pragma once
// The key-value settings store: int and string values under text keys. Every write is durable
// before the call returns.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class SettingsStore {
public:
    using Value = std::variant<int, std::string>;
    virtual ~SettingsStore() = default;

    virtual int getInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual std::string getString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool has(std::string_view key) const = 0;
    virtual void remove(std::string_view key) = 0;
    virtual void removeAll() = 0;
    virtual std::map<std::string, Value> all() const = 0;

    // The SQLite store at `file` (WAL journal, each write committed). A file that cannot be opened
    // or read is moved aside under a dated name, with a log line, and a fresh store starts.
    static std::unique_ptr<SettingsStore> openFile(const std::filesystem::path& file);
    static std::unique_ptr<SettingsStore> inMemory();
};

}  // namespace platform
