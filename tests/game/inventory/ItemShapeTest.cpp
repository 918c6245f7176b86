/*
 * Checks the grid arithmetic of item shapes without a world or an inventory: which cells a shape
 * covers, how far its pivot shifts when turned, and which orientation follows which. Orientation
 * 7, outside the enum's four, is included because each function must have a defined answer for it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/inventory/grid/PlacedObjectTypeSO.h"

using platform::IVec2;
using Dir = PlacedObjectTypeSO::Dir;

namespace {

std::unique_ptr<PlacedObjectTypeSO> shape(int width, int height) {
    auto s = std::make_unique<PlacedObjectTypeSO>();
    s->width = width;
    s->height = height;
    return s;
}

}  // namespace

TEST(ItemShapeTest, TurningSwapsTheSidesOnlyForLeftAndRight) {
    const auto wide = shape(2, 1);
    struct Case {
        Dir dir;
        std::vector<IVec2> cells;
    };
    for (const Case& c : {Case{Dir::Down, {{3, 4}, {4, 4}}}, Case{Dir::Up, {{3, 4}, {4, 4}}},
                          Case{Dir::Left, {{3, 4}, {3, 5}}}, Case{Dir::Right, {{3, 4}, {3, 5}}}})
        EXPECT_EQ(wide->GetGridPositionList({3, 4}, c.dir), c.cells) << int(c.dir);
    // Left turns 2 x 3 into 3 x 2, so x runs to 2 and y to 1. Placement and saving depend on this
    // cell order.
    EXPECT_EQ(shape(2, 3)->GetGridPositionList({0, 0}, Dir::Left),
              (std::vector<IVec2>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}))
        << "x outer, y inner";
    EXPECT_TRUE(wide->GetGridPositionList({3, 4}, Dir(7)).empty());
}

TEST(ItemShapeTest, RotationOffsetsAndAnglesPerOrientation) {
    const auto single = shape(1, 1);
    const auto tall = shape(2, 3);
    struct Case {
        Dir dir;
        int angle;
        IVec2 singleOffset;
        IVec2 tallOffset;
    };
    // For width w and height h the offsets are (w, h) for Up, (0, w) for Left and (h, 0) for
    // Right; the 2 x 3 shape gives (2, 3), (0, 2) and (3, 0).
    for (const Case c : {Case{Dir::Down, 0, {0, 0}, {0, 0}}, Case{Dir::Up, 180, {1, 1}, {2, 3}},
                         Case{Dir::Left, 90, {0, 1}, {0, 2}}, Case{Dir::Right, 270, {1, 0}, {3, 0}},
                         Case{Dir(7), 0, {0, 0}, {0, 0}}}) {
        EXPECT_EQ(PlacedObjectTypeSO::GetRotationAngle(c.dir), c.angle) << int(c.dir);
        EXPECT_EQ(single->GetRotationOffset(c.dir), c.singleOffset) << int(c.dir);
        EXPECT_EQ(tall->GetRotationOffset(c.dir), c.tallOffset) << int(c.dir);
    }
    EXPECT_EQ(single->GetGridPositionList({5, 5}, Dir::Right), (std::vector<IVec2>{{5, 5}}));
}

TEST(ItemShapeTest, NextDirCyclesThroughAllFour) {
    EXPECT_EQ(PlacedObjectTypeSO::GetNextDir(Dir::Down), Dir::Left);
    EXPECT_EQ(PlacedObjectTypeSO::GetNextDir(Dir::Left), Dir::Up);
    EXPECT_EQ(PlacedObjectTypeSO::GetNextDir(Dir::Up), Dir::Right);
    EXPECT_EQ(PlacedObjectTypeSO::GetNextDir(Dir::Right), Dir::Down);
    // An unknown orientation advances as Down does, which brings it back into the cycle.
    EXPECT_EQ(PlacedObjectTypeSO::GetNextDir(Dir(7)), Dir::Left);
}
