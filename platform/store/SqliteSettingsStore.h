#pragma once
// The settings store over one SQLite connection: a file, or ":memory:" for tests.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::store {

struct CloseConnection {
    void operator()(sqlite3* db) const;
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const;
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

struct OpenFailure {
    std::string message;
    // False when the content may well be fine (busy, read-only, disk full, out of memory): such a
    // file must be left where it is.
    bool fileAtFault = false;
};

class SqliteSettingsStore final : public SettingsStore {
  public:
    // Opens or creates the store at `location` and checks that every page reads; `where` names
    // the store in log lines. Null, with `failure` filled in, when that does not work.
    static std::unique_ptr<SqliteSettingsStore> open(const std::string& location, std::string where,
                                                     OpenFailure& failure);

    int getInt(std::string_view key, int defaultValue = 0) const override;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const override;
    void setInt(std::string_view key, int value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool has(std::string_view key) const override;
    void remove(std::string_view key) override;
    void removeAll() override;
    std::map<std::string, Value> all() const override;

  private:
    class Run;

    SqliteSettingsStore(Connection db, std::string where);
    bool prepareStatements(OpenFailure& failure);

    template <class T>
    T get(std::string_view key, T defaultValue) const;
    bool seek(Run& run, std::string_view key) const;
    std::optional<Value> find(std::string_view key) const;
    std::optional<Value> readValue(sqlite3_stmt* row, std::string_view key) const;
    void finishWrite(Run& run, std::string_view what);
    void logFailure(std::string_view what, int code) const;

    Connection db_;  // declared first: the statements below are finalized before it closes
    std::string where_;
    Statement find_;
    Statement set_;
    Statement remove_;
    Statement removeAll_;
    Statement list_;
};

}  // namespace platform::store
