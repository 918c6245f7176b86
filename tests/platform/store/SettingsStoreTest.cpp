// The store's behaviour, the same for the file store and the in-memory one.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "tests/platform/store/TempFolder.h"

namespace platform {
namespace {

using namespace std::string_literals;
using Value = SettingsStore::Value;

// One kind of store to test: the name labels the tests, and the function opens a new store, using
// the folder if it needs one.
struct Backend {
    const char* name;
    std::function<std::unique_ptr<SettingsStore>(const test::TempFolder&)> open;
};

// Runs each test once for every backend, with a new store each time. The folder is declared before
// the store, so it exists when the store opens and is destroyed after the store has closed.
class SettingsStoreTest : public testing::TestWithParam<Backend> {
  protected:
    test::TempFolder folder_;
    std::unique_ptr<SettingsStore> store_ = GetParam().open(folder_);
};

TEST_P(SettingsStoreTest, AbsentKeyGivesTheDefault) {
    LogCapture log;
    EXPECT_FALSE(store_->has("LevelIndex"));
    EXPECT_EQ(store_->getInt("LevelIndex"), 0);
    // The caller's default comes back unchanged, and 0 or an empty string when none is given.
    EXPECT_EQ(store_->getInt("LevelIndex", -7), -7);
    EXPECT_EQ(store_->getString("LastEquippedWeapon"), "");
    EXPECT_EQ(store_->getString("LastEquippedWeapon", "Pistol"), "Pistol");
    EXPECT_TRUE(store_->all().empty());
    EXPECT_TRUE(log.lines().empty()) << "a missing key is normal, not worth a line";
}

TEST_P(SettingsStoreTest, SetValueIsReadBackAndReplaced) {
    store_->setInt("LevelIndex", 3);
    store_->setString("LastEquippedWeapon", "Pistol");
    store_->setInt("LevelIndex", 4);
    store_->setString("LastEquippedWeapon", "Shotgun");
    EXPECT_TRUE(store_->has("LevelIndex"));
    EXPECT_EQ(store_->getInt("LevelIndex", -1), 4);
    EXPECT_EQ(store_->getString("LastEquippedWeapon", "none"), "Shotgun");
    // One entry for each key: a second write replaces the first instead of adding a row.
    EXPECT_EQ(store_->all(), (std::map<std::string, Value>{{"LastEquippedWeapon", "Shotgun"s},
                                                           {"LevelIndex", 4}}));
}

// The rule: no conversion between the types; the reader's default comes back and a line names
// the key. A later write of the other type replaces the value and its type.
TEST_P(SettingsStoreTest, ReadingTheOtherTypeGivesTheDefaultAndALogLine) {
    // The text would convert to 1500 without trouble, so getting -1 back shows that no conversion
    // is tried.
    store_->setString("CoinsOwned", "1500");
    store_->setInt("PlayerHealth", 80);
    LogCapture log;
    EXPECT_EQ(store_->getInt("CoinsOwned", -1), -1);
    EXPECT_EQ(store_->getString("PlayerHealth", "none"), "none");
    // Stops the test if a line is missing, since both are read by index below.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("'CoinsOwned'"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("holds a string, not an int"), std::string::npos);
    EXPECT_NE(log.lines()[1].find("'PlayerHealth'"), std::string::npos);
    EXPECT_NE(log.lines()[1].find("holds an int, not a string"), std::string::npos);
    // A read of the wrong type changes nothing: the value stays until it is written over or
    // removed.
    EXPECT_TRUE(store_->has("CoinsOwned"));

    store_->setInt("CoinsOwned", 1500);
    EXPECT_EQ(store_->getInt("CoinsOwned", -1), 1500);
    EXPECT_EQ(store_->all().at("CoinsOwned"), Value(1500));
}

TEST_P(SettingsStoreTest, RemoveTakesOnlyItsKey) {
    store_->setInt("HasShownMovement", 1);
    store_->setInt("HasShownHealing", 1);
    store_->remove("HasShownMovement");
    // Removing a key that does not exist is allowed and leaves the others as they are.
    store_->remove("NeverWritten");
    EXPECT_FALSE(store_->has("HasShownMovement"));
    EXPECT_EQ(store_->getInt("HasShownMovement", 0), 0);
    EXPECT_EQ(store_->all(), (std::map<std::string, Value>{{"HasShownHealing", 1}}));

    store_->removeAll();
    EXPECT_TRUE(store_->all().empty());
    store_->setInt("HasShownLooting", 1);
    EXPECT_EQ(store_->getInt("HasShownLooting"), 1) << "the store takes writes after removeAll";
}

// Keys are bound, never spliced into SQL: quotes and SQL text are plain keys, and keys that differ
// only past a NUL byte or in case stay apart.
TEST_P(SettingsStoreTest, AnyKeyTextIsItsOwnKey) {
    // The s suffix keeps the NUL inside "a\0b". As a plain literal it would end there and become
    // the key "a", which is already in the list. The empty string is a key like the others.
    const std::vector<std::string> keys = {
        "",    "a",    "A",          "a\0b"s,
        "a "s, "it's", "\"quoted\"", "'); DROP TABLE settings; --",
        "%",   "_",    "Ключ 🔑",     std::string(10000, 'k')};
    // Everything is written before anything is read, so two keys that were mixed up show as a
    // wrong index: if "A" were taken for "a", reading "a" would give 2 instead of 1.
    for (size_t i = 0; i < keys.size(); ++i) store_->setInt(keys[i], int(i));
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "key #" << i);
        EXPECT_EQ(store_->getInt(keys[i], -1), int(i));
    }
    const auto all = store_->all();
    // Equal counts rule out keys that merged or were dropped, before the values are looked up one
    // by one.
    ASSERT_EQ(all.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(all.at(keys[i]), Value(int(i)));
}

// Calls the setter that fits the type held, so one list can mix ints and strings. get_if gives
// null for a string, which selects the second branch.
void set(SettingsStore& store, const std::string& key, const Value& value) {
    if (const int* i = std::get_if<int>(&value))
        store.setInt(key, *i);
    else
        store.setString(key, std::get<std::string>(value));
}

// Reads with the getter that matches the type of `like`. The defaults 42 and "?" are not among the
// values tested, so a read that falls back to them fails the comparison.
Value get(const SettingsStore& store, const std::string& key, const Value& like) {
    if (std::holds_alternative<int>(like)) return store.getInt(key, 42);
    return store.getString(key, "?");
}

// Values come back exactly as written: no affinity turns digits into a number, and no NUL or
// length cuts a string short.
TEST_P(SettingsStoreTest, ValuesComeBackExactly) {
    // The int limits check the range. Strings such as "123", "-0", "1e3" and " 7" would change if
    // they were ever stored as numbers, "1e3" for example becoming 1000. The empty string must not
    // be taken for an absent value, and the last one is 1,048,576 characters long.
    const std::vector<Value> values = {0,
                                       -1,
                                       INT_MIN,
                                       INT_MAX,
                                       ""s,
                                       "123"s,
                                       "-0"s,
                                       "1e3"s,
                                       " 7"s,
                                       "a\0b"s,
                                       "{\"json\":[1]}"s,
                                       std::string(1 << 20, 'x')};
    for (size_t i = 0; i < values.size(); ++i) set(*store_, "value" + std::to_string(i), values[i]);
    // Read once, after all the writes, so that the listing is checked against the same values as
    // the single reads.
    const auto all = store_->all();
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "value #" << i);
        const std::string key = "value" + std::to_string(i);
        EXPECT_EQ(get(*store_, key, values[i]), values[i]);
        EXPECT_EQ(all.at(key), values[i]);
    }
}

// The same tests run against both stores, so a difference in behaviour shows as a failure under
// one name only. The in-memory store ignores the folder.
INSTANTIATE_TEST_SUITE_P(
    Backends, SettingsStoreTest,
    testing::Values(Backend{"InMemory",
                            [](const test::TempFolder&) { return SettingsStore::inMemory(); }},
                    Backend{"File",
                            [](const test::TempFolder& folder) {
                                return SettingsStore::openFile(folder / "settings.db");
                            }}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace platform
