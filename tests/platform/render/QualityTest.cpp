/*
 * Checks how a quality table is read, corrected and then used by a world's quality settings. JSON
 * text goes through load() into a table, which is handed to the settings with setTable() before
 * any level is chosen. The effective values can lag behind the chosen level, because some of them
 * change only when a level is set with its second argument true.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/QualitySettings.h"

namespace platform::render {
namespace {

// Fills the table from JSON text instead of a resource file. The fields must be read before
// loaded() is called, and the path set here is the one the tables are known by in these tests.
void load(QualityTable& table, const char* json) {
    table.setResourcePath("Settings/Quality");
    LoadContext ctx("Settings/Quality.json");
    readFields(QualityTable::type(), &table, Json::parse(json), ctx);
    table.loaded();
}

constexpr const char* kTable = R"({"defaultLevel": 1, "levels": [
    {"name": "Low", "resolutionScale": 0.5, "shadows": "None", "antiAliasing": 0, "particleDensity": 0.5},
    {"name": "Medium", "resolutionScale": 0.75, "shadows": "Hard", "antiAliasing": 2},
    {"name": "High", "resolutionScale": 1, "shadows": "Soft", "antiAliasing": 4}]})";

TEST(Quality, TableStartsAtItsDefaultLevel) {
    World world;
    QualityTable table;
    load(table, kTable);
    QualitySettings& q = QualitySettings::of(world);
    q.setTable(table);
    EXPECT_EQ(q.level(), 1);
    EXPECT_EQ(q.names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(q.effective().shadows, ShadowMode::Hard);
}

TEST(Quality, ExpensiveSettingsWaitUntilApplied) {
    World world;
    QualityTable table;
    load(table, kTable);
    QualitySettings& q = QualitySettings::of(world);
    q.setTable(table);
    // Moving from Medium to High without applying: shadows follow at once, while anti-aliasing
    // stays at 2 and the scale at 0.75.
    q.setLevel(2, false);
    EXPECT_EQ(q.level(), 2);
    EXPECT_EQ(q.effective().shadows, ShadowMode::Soft) << "cheap: at once";
    EXPECT_EQ(q.effective().antiAliasing, 2) << "expensive: still the old level's";
    EXPECT_FLOAT_EQ(q.effective().resolutionScale, 0.75f);
    q.setLevel(0, true);
    EXPECT_EQ(q.effective().antiAliasing, 0);
    EXPECT_FLOAT_EQ(q.effective().resolutionScale, 0.5f);
    EXPECT_FLOAT_EQ(q.effective().particleDensity, 0.5f);
}

TEST(Quality, OutOfRangeValuesAreClampedAndSaid) {
    LogCapture log;
    World world;
    QualityTable table;
    // Each value breaks a different rule, and there is a single level, so 0 is the only index a
    // default of 9 can fall back to.
    load(table, R"({"defaultLevel": 9, "levels": [{"resolutionScale": 5, "antiAliasing": 3,
                                                    "shadowResolution": 1000}]})");
    EXPECT_TRUE(
        log.contains("Settings/Quality: levels[0].resolutionScale 5 out of 0.25..2, using 2"));
    EXPECT_TRUE(log.contains("levels[0].antiAliasing 3 is not 0, 2, 4 or 8, using 4"));
    EXPECT_TRUE(log.contains(
        "levels[0].shadowResolution 1000 is not a power of two in 256..4096, using 1024"));
    EXPECT_EQ(table.levels()[0].shadowResolution, 1024);
    EXPECT_TRUE(log.contains("defaultLevel 9 is not a level, using 0"));
    QualitySettings& q = QualitySettings::of(world);
    q.setTable(table);
    // A level asked for at run time gets the same treatment as the table's default: 3 becomes 0
    // and a line says so.
    q.setLevel(3);
    EXPECT_EQ(q.level(), 0);
    EXPECT_TRUE(log.contains("Quality level 3 is not in 0..0, using 0"));
}

}  // namespace
}  // namespace platform::render
