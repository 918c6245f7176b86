// The file store: what survives a reopen, and what happens to a file that cannot be read.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/MoveAside.h"
#include "platform/store/SettingsStore.h"
#include "tests/platform/store/TempFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Value = SettingsStore::Value;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// Runs SQL over a plain connection of its own, so a test can put into a file what the store itself
// would not write. A failed open ends only this helper, not the test that called it.
void runSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    // The message is allocated by SQLite and must go back through its own free, which accepts null
    // when there was no error.
    sqlite3_free(error);
    sqlite3_close(db);
}

// What a moved-aside copy must still hold: the bytes of a file, or the entries of a folder.
std::string contentOf(const fs::path& path) {
    if (!fs::is_directory(path)) return readBytes(path);
    std::vector<std::string> entries;
    // Goes into subfolders by calling itself. A folder holding only notes.txt with the text "keep
    // me" becomes "notes.txt=keep me;".
    for (const auto& entry : fs::directory_iterator(path))
        entries.push_back(entry.path().filename().string() + "=" + contentOf(entry.path()));
    // Directory order is unspecified, so the entries are sorted to make two readings of the same
    // folder compare equal.
    std::sort(entries.begin(), entries.end());
    std::string joined;
    for (const auto& e : entries) joined += e + ";";
    return joined;
}

// Finds the copies by name: a date, a time and an optional counter. The whole name has to match,
// so settings.db.corrupt-20261222-213000-2 counts while the same name followed by "-wal" does not.
std::vector<fs::path> movedAside(const TempFolder& folder) {
    static const std::regex name(R"(settings\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    return found;
}

TEST(SettingsFileTest, WritesSurviveAReopen) {
    TempFolder folder;
    const fs::path file = folder / "user/data/settings.db";  // the folders do not exist yet
    {
        // The inner block destroys the store before the file is opened again, so the values below
        // can come only from disk.
        auto store = SettingsStore::openFile(file);
        store->setInt("LevelIndex", 7);
        store->setString("PlayerInventoryKey", R"({"addInventoryItemsList":[]})");
        store->setInt("PlayerHealth", 55);
        // Digits kept as text, and far outside the int range, so turning them into a number on the
        // way would show up.
        store->setString("CoinsOwned", "-9223372036854775808");
        store->remove("PlayerHealth");
    }
    LogCapture log;
    auto reopened = SettingsStore::openFile(file);
    // Comparing the whole map checks the type of each value too, and that the removed PlayerHealth
    // did not come back.
    EXPECT_EQ(reopened->all(), (std::map<std::string, Value>{
                                   {"CoinsOwned", "-9223372036854775808"s},
                                   {"LevelIndex", 7},
                                   {"PlayerInventoryKey", R"({"addInventoryItemsList":[]})"s}}));
    reopened->removeAll();
    // Lets go of the file before the next line opens it for the third time.
    reopened.reset();
    EXPECT_TRUE(SettingsStore::openFile(file)->all().empty());
    EXPECT_TRUE(log.lines().empty());
}

// A file of zero bytes is a valid empty database to SQLite, so it must be used in place, with
// nothing moved aside and nothing logged.
TEST(SettingsFileTest, EmptyFileIsAFreshStoreNotACorruptOne) {
    TempFolder folder;
    writeBytes(folder / "settings.db", "");
    LogCapture log;
    auto store = SettingsStore::openFile(folder / "settings.db");
    store->setInt("LevelIndex", 1);
    EXPECT_EQ(store->getInt("LevelIndex"), 1);
    EXPECT_TRUE(movedAside(folder).empty());
    EXPECT_TRUE(log.lines().empty());
}

// Asks the file for its journal mode over a separate connection. The answer arrives through a C
// callback, which cannot capture, so the string is passed as the void pointer. An open that fails
// gives an empty string.
std::string journalMode(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string mode;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK)
        sqlite3_exec(
            db, "PRAGMA journal_mode",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                // Anything but zero would make SQLite abort the query.
                return 0;
            },
            &mode, nullptr);
    sqlite3_close(db);
    return mode;
}

// A new file takes the log before its table is made; a file an older build left with a rollback
// journal switches after its table is checked. Both keep what they hold.
TEST(SettingsFileTest, NewAndOlderFilesBothEndInTheWriteAheadLog) {
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older file" : "new file");
        TempFolder folder;
        const fs::path file = folder / "settings.db";
        // Built with plain SQL, which leaves the file in SQLite's default rollback journal and
        // gives it a row that must survive the switch.
        if (older)
            runSql(file,
                   "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                   "WITHOUT ROWID; INSERT INTO settings VALUES ('LevelIndex', 3);");
        LogCapture log;
        auto store = SettingsStore::openFile(file);
        store->setInt("CoinsOwned", 5);
        // Closed first, so the mode read next is the one stored in the file and not just the state
        // of an open connection.
        store.reset();
        EXPECT_EQ(journalMode(file), "wal");
        EXPECT_EQ(SettingsStore::openFile(file)->all(),
                  older ? (std::map<std::string, Value>{{"CoinsOwned", 5}, {"LevelIndex", 3}})
                        : (std::map<std::string, Value>{{"CoinsOwned", 5}}));
        EXPECT_TRUE(log.lines().empty());
    }
}

// Writes 300 values of 200 characters, about 60,000 bytes, so the file spans many pages and can be
// damaged beyond its first. The store is destroyed on return, before a caller touches the bytes.
void makeFullStore(const fs::path& file) {
    auto store = SettingsStore::openFile(file);
    for (int i = 0; i < 300; ++i)
        store->setString("key" + std::to_string(i), std::string(200, 'v'));
}

// One way for a file to be unusable. The name becomes part of the test's name, and the function
// creates the bad file at the path it is given, where nothing exists yet.
struct UnreadableCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

class UnreadableFileTest : public testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFileTest, IsMovedAsideWholeAndAFreshStoreStarts) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    GetParam().make(file);
    // Taken before the store sees the file, since opening is what moves it.
    const std::string before = contentOf(file);

    LogCapture log;
    auto store = SettingsStore::openFile(file);
    const auto aside = movedAside(folder);
    // Has to stop the test on failure, because aside[0] is used from here on.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(contentOf(aside[0]), before) << "the kept copy is the file as it was found";
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0];
    // The line must name the file, give a reason in brackets and say where the copy went, so that
    // a user can find the old data.
    EXPECT_NE(line.find("cannot read '" + file.string() + "' ("), std::string::npos) << line;
    EXPECT_NE(line.find("moved it to '" + aside[0].string() + "'"), std::string::npos) << line;

    EXPECT_TRUE(store->all().empty());
    store->setInt("LevelIndex", 2);
    store.reset();
    // Cleared so that the last check covers only the second opening, which must be silent.
    log.clear();
    EXPECT_EQ(SettingsStore::openFile(file)->getInt("LevelIndex"), 2)
        << "the fresh store is a file";
    // Still one copy: the fresh store was read normally and not moved aside in its turn.
    EXPECT_EQ(movedAside(folder).size(), 1u);
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFileTest,
    testing::Values(UnreadableCase{"NotADatabase",
                                   [](const fs::path& file) {
                                       // Plain text, without the header that a SQLite file begins
                                       // with.
                                       writeBytes(file, std::string(5000, '#') + "saved by hand\n");
                                   }},
                    UnreadableCase{"DamagedPage",
                                   [](const fs::path& file) {
                                       makeFullStore(file);
                                       std::string bytes = readBytes(file);
                                       // Makes sure the file is longer than three pages, so that
                                       // the overwrite below stays inside it.
                                       ASSERT_GT(bytes.size(), 3u * 4096);
                                       // Overwrites bytes 4096 to 8191, the second page. The first
                                       // page with the file header stays whole, so the damage lies
                                       // deeper than a look at the start of the file would reach.
                                       std::fill_n(bytes.begin() + 4096, 4096, '\x5a');
                                       writeBytes(file, bytes);
                                   }},
                    UnreadableCase{"Truncated",
                                   [](const fs::path& file) {
                                       makeFullStore(file);
                                       // Leaves the header in place while half of the pages it
                                       // counts are gone.
                                       fs::resize_file(file, fs::file_size(file) / 2);
                                   }},
                    UnreadableCase{
                        "AnotherProgramsTable",
                        [](const fs::path& file) {
                            // A sound database with a table of the right name but other columns.
                            // SQLite opens it without complaint, so the columns have to be looked
                            // at to tell that it is not a settings file.
                            runSql(file,
                                   "CREATE TABLE settings (id INTEGER PRIMARY KEY, name TEXT);"
                                   "INSERT INTO settings (name) VALUES ('theirs');");
                        }},
                    UnreadableCase{"AFolder",
                                   [](const fs::path& file) {
                                       // A folder where the file should be must be moved together
                                       // with what it holds, which contentOf() compares entry by
                                       // entry.
                                       fs::create_directory(file);
                                       writeBytes(file / "notes.txt", "keep me");
                                   }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(SettingsFileTest, UnusableLocationKeepsSettingsInMemory) {
    TempFolder folder;
    writeBytes(folder / "plain.txt", "not a folder");
    // The parent is a regular file, so no database can be created there and nothing can be moved
    // aside to make room.
    const fs::path file = folder / "plain.txt/settings.db";
    LogCapture log;
    auto store = SettingsStore::openFile(file);
    store->setInt("LevelIndex", 5);
    EXPECT_EQ(store->getInt("LevelIndex"), 5);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(fmt::format("'{}'", file.string())), std::string::npos);
    EXPECT_NE(log.lines()[0].find("kept in memory"), std::string::npos);
    // The file in the way belongs to someone else and must keep its content.
    EXPECT_EQ(readBytes(folder / "plain.txt"), "not a folder");
}

// Values the game never writes (a newer build, a hand edit) read as absent, with a line each.
TEST(SettingsFileTest, ValuesOfNeitherTypeReadAsAbsent) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    // The temporary store is gone at the end of this statement, so the SQL below has the file to
    // itself.
    SettingsStore::openFile(file)->setInt("LevelIndex", 3);
    // Big is 2 to the power of 40 and Small is one below the lowest int, so both are integers in
    // the file but do not fit the type the store hands out.
    runSql(file,
           "INSERT INTO settings VALUES ('Real', 1.5), ('Blob', x'00ff'), "
           "('Big', 1099511627776), ('Small', -2147483649)");

    auto store = SettingsStore::openFile(file);
    // Made after the opening, so it holds only the lines that the reads cause.
    LogCapture log;
    EXPECT_EQ(store->getInt("Real", -1), -1);
    EXPECT_EQ(store->getString("Blob", "none"), "none");
    EXPECT_EQ(store->getInt("Big", -1), -1);
    EXPECT_EQ(store->getInt("Small", -1), -1);
    // The key is present even though its value cannot be read, so has() and getInt() differ here
    // on purpose.
    EXPECT_TRUE(store->has("Big"));
    EXPECT_TRUE(log.contains("'Real' in '" + file.string() + "' holds a real number"));
    EXPECT_TRUE(log.contains("'Blob' in '" + file.string() + "' holds a blob"));
    EXPECT_TRUE(
        log.contains("'Big' in '" + file.string() + "' holds 1099511627776, out of the int range"));
    EXPECT_TRUE(log.contains("'Small' in '" + file.string() + "' holds -2147483649"));
    log.clear();
    // Listing leaves the four rows out and logs a line for each, while the good row is returned
    // without one.
    EXPECT_EQ(store->all(), (std::map<std::string, Value>{{"LevelIndex", 3}}));
    EXPECT_EQ(log.lines().size(), 4u);
}

TEST(SettingsFileTest, MoveAsideNeverReplacesAnEarlierCopy) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    // A fixed time makes both copies ask for the same name, which forces the second to take a
    // suffix.
    const std::time_t when = 1797975000;  // 2026-12-22 21:30:00 UTC
    std::vector<fs::path> names;
    for (const char* content : {"first", "second"}) {
        writeBytes(file, content);
        // SQLite finds a log by adding "-wal" to the database's name, so the two must be renamed
        // together.
        writeBytes(fs::path(file.string() + "-wal"), std::string(content) + " log");
        std::error_code error;
        const auto aside = store::moveAside(file, when, error);
        ASSERT_TRUE(aside) << error.message();
        names.push_back(*aside);
    }
    EXPECT_EQ(names[0], folder / "settings.db.corrupt-20261222-213000");
    EXPECT_EQ(names[1], folder / "settings.db.corrupt-20261222-213000-2");
    EXPECT_EQ(readBytes(names[0]), "first");
    EXPECT_EQ(readBytes(names[1]), "second");
    // The suffix comes before "-wal", giving "-2-wal", so the copy can still be opened along with
    // its log.
    EXPECT_EQ(readBytes(names[1].string() + "-wal"), "second log") << "the log moves with its file";
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
}

}  // namespace
}  // namespace platform
