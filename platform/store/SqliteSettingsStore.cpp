#include "platform/store/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <type_traits>
#include <utility>

#include "platform/core/Log.h"

namespace platform::store {
namespace {

constexpr const char* kTag = "settings store";
constexpr int kBusyTimeoutMs = 2000;  // another copy of the game may hold the file for a moment

// WAL: a commit only appends to the log, so a process killed mid-write cannot tear a page the
// store already had. FULL: the log is synced at every commit, so a write that returned is on
// the disk, not just in the page cache.
constexpr const char* kJournal = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;";

// The value column has no declared type: SQLite then keeps each value as it was bound, so the
// string "42" stays a string and an int stays an int.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
    "WITHOUT ROWID;";

bool blamesFile(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_READONLY:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
            return false;
        default:
            return true;
    }
}

std::string describe(sqlite3* db, int code) {
    // A failed bind leaves the connection's message untouched; name the code then.
    if (db && sqlite3_errcode(db) == code) return sqlite3_errmsg(db);
    return sqlite3_errstr(code);
}

bool fail(sqlite3* db, int code, OpenFailure& failure) {
    failure = {describe(db, code), blamesFile(code)};
    return false;
}

bool execute(sqlite3* db, const char* sql, OpenFailure& failure) {
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return code == SQLITE_OK || fail(db, code, failure);
}

bool prepare(sqlite3* db, const char* sql, Statement& statement, OpenFailure& failure) {
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    return code == SQLITE_OK || fail(db, code, failure);
}

std::string columnText(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    const auto bytes = size_t(sqlite3_column_bytes(row, column));
    return text ? std::string(text, bytes) : std::string();
}

// A damaged page can read fine until the key on it is wanted; look at every page once, up front,
// while the file can still be moved aside whole.
// Runs a pragma that answers with one row, left on `row` for the caller to read.
bool pragmaRow(sqlite3* db, const char* sql, Statement& row, OpenFailure& failure) {
    if (!prepare(db, sql, row, failure)) return false;
    const int code = sqlite3_step(row.get());
    return code == SQLITE_ROW || fail(db, code, failure);
}

bool passesCheck(sqlite3* db, OpenFailure& failure) {
    Statement check;
    if (!pragmaRow(db, "PRAGMA quick_check(1)", check, failure)) return false;
    std::string verdict = columnText(check.get(), 0);
    if (verdict == "ok") return true;
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // it goes into one log line
    failure = {std::move(verdict), true};
    return false;
}

// Whether the file holds no page yet (SQLite made it just now).
bool isEmpty(sqlite3* db, bool& empty, OpenFailure& failure) {
    Statement count;
    if (!pragmaRow(db, "PRAGMA page_count", count, failure)) return false;
    empty = sqlite3_column_int64(count.get(), 0) == 0;
    return true;
}

template <class T>
constexpr const char* typeName() {
    return std::is_same_v<T, int> ? "an int" : "a string";
}

const char* typeName(const SettingsStore::Value& value) {
    return std::holds_alternative<int>(value) ? typeName<int>() : typeName<std::string>();
}

const char* storageName(int sqliteType) {
    switch (sqliteType) {
        case SQLITE_FLOAT:
            return "a real number";
        case SQLITE_BLOB:
            return "a blob";
        default:
            return "a null";
    }
}

}  // namespace

void CloseConnection::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void FinalizeStatement::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

// One use of a prepared statement. Binding errors are kept and returned by step(); the reset at
// the end releases the bound texts and leaves the statement ready for the next call.
class SqliteSettingsStore::Run {
  public:
    explicit Run(sqlite3_stmt* statement) : statement_(statement) {}
    ~Run() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    Run& text(int index, std::string_view value) {
        // An empty view may have no data pointer, which SQLite would bind as NULL.
        const char* data = value.data() ? value.data() : "";
        keep(
            sqlite3_bind_text64(statement_, index, data, value.size(), SQLITE_STATIC, SQLITE_UTF8));
        return *this;
    }
    Run& integer(int index, int value) {
        keep(sqlite3_bind_int(statement_, index, value));
        return *this;
    }
    int step() { return code_ == SQLITE_OK ? sqlite3_step(statement_) : code_; }

  private:
    void keep(int code) {
        if (code_ == SQLITE_OK) code_ = code;
    }

    sqlite3_stmt* statement_;
    int code_ = SQLITE_OK;
};

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::open(const std::string& location,
                                                               std::string where,
                                                               OpenFailure& failure) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(location.c_str(), &raw,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection db(raw);  // SQLite hands out a handle even when opening fails; it must be closed
    if (code != SQLITE_OK) {
        fail(db.get(), code, failure);
        return nullptr;
    }
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    if (!passesCheck(db.get(), failure)) return nullptr;
    // A new file takes the journal first: the table then costs one synced append to the log,
    // where a rollback journal synced the journal, its folder and the file for the table and
    // again for the switch (eight syncs on a first start, each up to half a second on a busy disk).
    bool empty = false;
    if (!isEmpty(db.get(), empty, failure) || (empty && !execute(db.get(), kJournal, failure)) ||
        !execute(db.get(), kSchema, failure))
        return nullptr;
    std::unique_ptr<SqliteSettingsStore> store(
        new SqliteSettingsStore(std::move(db), std::move(where)));
    // The statements check the table is ours before the journal switch writes to the file: a
    // file that is moved aside is moved as it was found.
    if (!store->prepareStatements(failure) ||
        (!empty && !execute(store->db_.get(), kJournal, failure)))
        return nullptr;
    return store;
}

SqliteSettingsStore::SqliteSettingsStore(Connection db, std::string where)
    : db_(std::move(db)), where_(std::move(where)) {}

bool SqliteSettingsStore::prepareStatements(OpenFailure& failure) {
    sqlite3* db = db_.get();
    return prepare(db, "SELECT key, value FROM settings WHERE key = ?1", find_, failure) &&
           prepare(db,
                   "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                   "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                   set_, failure) &&
           prepare(db, "DELETE FROM settings WHERE key = ?1", remove_, failure) &&
           prepare(db, "DELETE FROM settings", removeAll_, failure) &&
           prepare(db, "SELECT key, value FROM settings ORDER BY key", list_, failure);
}

int SqliteSettingsStore::getInt(std::string_view key, int defaultValue) const {
    return get<int>(key, defaultValue);
}

std::string SqliteSettingsStore::getString(std::string_view key,
                                           std::string_view defaultValue) const {
    return get<std::string>(key, std::string(defaultValue));
}

// A value of the other type is not converted: the caller's default is what the game expects
// to cope with, and a log line shows which key was written with the wrong type.
template <class T>
T SqliteSettingsStore::get(std::string_view key, T defaultValue) const {
    std::optional<Value> value = find(key);
    if (!value) return defaultValue;
    if (T* stored = std::get_if<T>(&*value)) return std::move(*stored);
    logf("{}: '{}' in {} holds {}, not {}; using the default '{}'", kTag, key, where_,
         typeName(*value), typeName<T>(), defaultValue);
    return defaultValue;
}

void SqliteSettingsStore::setInt(std::string_view key, int value) {
    Run run(set_.get());
    finishWrite(run.text(1, key).integer(2, value), key);
}

void SqliteSettingsStore::setString(std::string_view key, std::string_view value) {
    Run run(set_.get());
    finishWrite(run.text(1, key).text(2, value), key);
}

bool SqliteSettingsStore::has(std::string_view key) const {
    Run run(find_.get());
    return seek(run, key);
}

void SqliteSettingsStore::remove(std::string_view key) {
    Run run(remove_.get());
    finishWrite(run.text(1, key), key);
}

void SqliteSettingsStore::removeAll() {
    Run run(removeAll_.get());
    finishWrite(run, "every key");
}

std::map<std::string, SettingsStore::Value> SqliteSettingsStore::all() const {
    std::map<std::string, Value> values;
    Run run(list_.get());
    int code = SQLITE_ROW;
    while ((code = run.step()) == SQLITE_ROW) {
        std::string key = columnText(list_.get(), 0);
        if (auto value = readValue(list_.get(), key))
            values.emplace(std::move(key), std::move(*value));
    }
    if (code != SQLITE_DONE) logFailure("read every key", code);
    return values;
}

bool SqliteSettingsStore::seek(Run& run, std::string_view key) const {
    const int code = run.text(1, key).step();
    if (code != SQLITE_ROW && code != SQLITE_DONE) logFailure(fmt::format("read '{}'", key), code);
    return code == SQLITE_ROW;
}

std::optional<SettingsStore::Value> SqliteSettingsStore::find(std::string_view key) const {
    Run run(find_.get());
    if (!seek(run, key)) return std::nullopt;
    return readValue(find_.get(), key);
}

// Only this store writes the file, but a newer build or a hand edit may have left values it
// cannot represent; those read as absent, with a line saying why.
std::optional<SettingsStore::Value> SqliteSettingsStore::readValue(sqlite3_stmt* row,
                                                                   std::string_view key) const {
    const int type = sqlite3_column_type(row, 1);
    if (type == SQLITE_TEXT) return columnText(row, 1);
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(row, 1);
        if (value >= INT_MIN && value <= INT_MAX) return int(value);
        logf("{}: '{}' in {} holds {}, out of the int range; ignoring it", kTag, key, where_,
             value);
        return std::nullopt;
    }
    logf("{}: '{}' in {} holds {}, neither an int nor a string; ignoring it", kTag, key, where_,
         storageName(type));
    return std::nullopt;
}

void SqliteSettingsStore::finishWrite(Run& run, std::string_view what) {
    const int code = run.step();
    if (code != SQLITE_DONE) logFailure(fmt::format("write '{}'", what), code);
}

void SqliteSettingsStore::logFailure(std::string_view what, int code) const {
    logf("{}: could not {} in {}: {}", kTag, what, where_, describe(db_.get(), code));
}

}  // namespace platform::store
