/*
 * Does the orientation arithmetic for rectangular shapes: the next direction, its angle, the pivot
 * offset and the covered cells. The four answers have to agree with each other, so a change to one
 * direction's case in one switch needs matching changes in the others.
 */
#include "game/inventory/grid/PlacedObjectTypeSO.h"

using platform::IVec2;

const platform::TypeInfo& PlacedObjectTypeSO::type() {
    using platform::field;
    static const platform::TypeInfo info =
        platform::makeType<PlacedObjectTypeSO, platform::DataAsset>(
            "PlacedObjectTypeSO", {field("nameString", &PlacedObjectTypeSO::nameString),
                                   field("objectTemplate", &PlacedObjectTypeSO::objectTemplate),
                                   field("visual", &PlacedObjectTypeSO::visual),
                                   field("width", &PlacedObjectTypeSO::width),
                                   field("height", &PlacedObjectTypeSO::height)});
    return info;
}

// Each step adds a quarter turn to GetRotationAngle: 0 for Down, 90 for Left, 180 for Up, 270 for
// Right, then back to 0.
PlacedObjectTypeSO::Dir PlacedObjectTypeSO::GetNextDir(Dir dir) {
    switch (dir) {
        case Dir::Left:
            return Dir::Up;
        case Dir::Up:
            return Dir::Right;
        case Dir::Right:
            return Dir::Down;
        default:
            return Dir::Left;
    }
}

int PlacedObjectTypeSO::GetRotationAngle(Dir dir) {
    switch (dir) {
        case Dir::Up:
            return 180;
        case Dir::Left:
            return 90;
        case Dir::Right:
            return 270;
        default:
            return 0;
    }
}

// In cells, not plane units. A shape 2 wide and 3 high gets {0, 2} for Left, {2, 3} for Up and {3,
// 0} for Right.
IVec2 PlacedObjectTypeSO::GetRotationOffset(Dir dir) const {
    switch (dir) {
        case Dir::Up:
            return {width, height};
        case Dir::Left:
            return {0, width};
        case Dir::Right:
            return {height, 0};
        default:
            return {0, 0};
    }
}

std::vector<IVec2> PlacedObjectTypeSO::GetGridPositionList(IVec2 offset, Dir dir) const {
    // A width or height of 0 leaves the list empty.
    int alongX = 0, alongY = 0;
    switch (dir) {
        case Dir::Down:
        case Dir::Up:
            alongX = width, alongY = height;
            break;
        case Dir::Left:
        case Dir::Right:
            alongX = height, alongY = width;
            break;
    }
    std::vector<IVec2> cells;
    // For width 2, height 3, Left and offset (4, 1), alongX is 3 and alongY is 2, giving (4,1),
    // (4,2), (5,1), (5,2), (6,1), (6,2).
    for (int i = 0; i < alongX; ++i)
        for (int j = 0; j < alongY; ++j) cells.push_back({offset.x + i, offset.y + j});
    return cells;
}
