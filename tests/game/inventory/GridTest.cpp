/*
 * Pins down the rules of the generic grid with plain int and bool cells, so no items or world are
 * needed. World positions are turned into cells without being clamped, and range is only checked
 * when a cell is read or written. A write that succeeds announces the changed cell to subscribers,
 * while a rejected one stays silent.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/inventory/grid/Grid.h"

using platform::IVec2;
using platform::Vec3;

namespace {

// The 3 x 2 grid of cell size 50 at the origin, cells holding x * 10 + y + 1 (0 stays "none").
Grid<int> makeGrid() {
    // The smallest value is 1, at (0, 0), so a read that gives 0 can only be the default for a
    // missing cell.
    return Grid<int>(3, 2, 50, Vec3{0, 0, 0},
                     [](Grid<int>&, int x, int y) { return x * 10 + y + 1; });
}

}  // namespace

TEST(GridTest, PositionsConvertToTheCellThatHoldsThem) {
    const Grid<int> grid = makeGrid();
    struct Case {
        Vec3 position;
        IVec2 cell;
    };
    // Coordinates are rounded down, not towards zero: -0.1 / 50 gives column -1. A point past the
    // far edge, 160 / 50 and 120 / 50, still reports (3, 2).
    for (const Case c : {Case{{49.9f, 0, 0}, {0, 0}}, Case{{50, 0, 0}, {1, 0}},
                         Case{{-0.1f, 10, 0}, {-1, 0}}, Case{{160, 120, 0}, {3, 2}}}) {
        IVec2 cell{99, 99};
        grid.GetXY(c.position, cell.x, cell.y);
        EXPECT_EQ(cell, c.cell) << c.position.x << ", " << c.position.y;
    }
    EXPECT_EQ(grid.GetWorldPosition(2, 1), Vec3(100, 50, 0));
    const Grid<int> lifted(2, 2, 10, Vec3{5, -5, 3}, [](Grid<int>&, int, int) { return 0; });
    EXPECT_EQ(lifted.GetWorldPosition(1, 1), Vec3(15, 5, 3)) << "the origin's z is carried over";
}

TEST(GridTest, OutOfRangeWritesChangeNothingAndReadsGiveTheDefault) {
    Grid<int> grid = makeGrid();
    std::vector<IVec2> changes;
    grid.OnGridValueChanged.subscribe(
        [&](Grid<int>& sender, const Grid<int>::OnGridValueChangedEventArgs& e) {
            EXPECT_EQ(&sender, &grid);
            changes.push_back({e.x, e.y});
        });
    grid.SetGridObject(3, 0, 77);
    grid.SetGridObject(Vec3{-1, 0, 0}, 77);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(grid.GetGridObject(3, 0), 0);
    // A height of 100 is exactly row 2, one past the last row.
    EXPECT_EQ(grid.GetGridObject(Vec3{0, 100, 0}), 0);

    // 120 / 50 and 60 / 50 round down to cell (2, 1), the one read back and announced.
    grid.SetGridObject(Vec3{120, 60, 0}, 77);
    EXPECT_EQ(grid.GetGridObject(2, 1), 77);
    EXPECT_EQ(changes, (std::vector<IVec2>{{2, 1}}));

    grid.TriggerGridObjectChange(-5, 7);
    EXPECT_EQ(changes.back(), IVec2(-5, 7)) << "announcing a change is not bounds-checked";

    const Grid<bool> flags(1, 1, 1, Vec3{}, [](Grid<bool>&, int, int) { return true; });
    EXPECT_TRUE(flags.GetGridObject(0, 0));
    // The default depends on the cell type: false for bool, though every real cell here holds
    // true.
    EXPECT_FALSE(flags.GetGridObject(1, 0));
}

TEST(GridTest, ValidPositionsAreInsideTheGrid) {
    const Grid<int> grid = makeGrid();
    for (const auto& [cell, valid] : std::vector<std::pair<IVec2, bool>>{{{0, 0}, true},
                                                                         {{2, 1}, true},
                                                                         {{3, 1}, false},
                                                                         {{0, -1}, false},
                                                                         {{0, 2}, false},
                                                                         {{-1, 0}, false}})
        EXPECT_EQ(grid.IsValidGridPosition(cell), valid) << cell.x << ", " << cell.y;
}

TEST(GridTest, CellsAreCreatedColumnByColumn) {
    std::vector<IVec2> calls;
    const Grid<int> grid(3, 2, 50, Vec3{}, [&](Grid<int>&, int x, int y) {
        calls.push_back({x, y});
        return 0;
    });
    // The inner loop runs over y, so a factory with side effects sees a whole column before the
    // next x.
    EXPECT_EQ(calls, (std::vector<IVec2>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
}
