#pragma once
// The shape of an item that lies in a grid: a rectangle of whole cells in one of four
// orientations. The covered cells always grow from the origin cell towards +x and +y; turning
// only swaps the rectangle's sides for Left and Right, and the rotation offset moves the turned
// picture's pivot so that it lies over those cells.
#include <string>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/core/GameObject.h"

class PlacedObjectTypeSO : public platform::DataAsset {
  public:
    PLATFORM_TYPE()

    enum class Dir { Down = 0, Up = 1, Left = 2, Right = 3 };

    std::string nameString;
    platform::Ref<platform::GameObject> objectTemplate;
    platform::Ref<platform::GameObject> visual;
    int width = 1;
    int height = 1;

    // Down -> Left -> Up -> Right -> Down.
    static Dir GetNextDir(Dir dir);
    static int GetRotationAngle(Dir dir);
    platform::IVec2 GetRotationOffset(Dir dir) const;
    // x outer, y inner: placement and merging depend on this order.
    std::vector<platform::IVec2> GetGridPositionList(platform::IVec2 offset, Dir dir) const;
};
