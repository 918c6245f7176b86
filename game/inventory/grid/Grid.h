#pragma once
// A fixed-size 2D array of cells laid over a plane, with conversions between cell indices and
// plane positions and an event that reports changed cells. Only x and y of plane positions take
// part; z is carried over from the origin.
#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"

template <class TGridObject>
class Grid {
  public:
    struct OnGridValueChangedEventArgs {
        int x = 0;
        int y = 0;
    };

    static constexpr int HEAT_MAX_VALUE = 100;
    static constexpr int HEAT_MIN_VALUE = 0;

    platform::Event<Grid&, const OnGridValueChangedEventArgs&> OnGridValueChanged;

    Grid(int width, int height, float cellSize, platform::Vec3 originPosition,
         const std::function<TGridObject(Grid&, int, int)>& createGridObject)
        : _width(width), _height(height), _cellSize(cellSize), _originPosition(originPosition) {
        _gridArray.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        // Column by column, bottom to top: cell constructors may rely on that order.
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                _gridArray[index(x, y)] = createGridObject(*this, x, y);
    }

    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    float GetCellSize() const { return _cellSize; }

    // The lower-left corner of the cell, not its centre.
    platform::Vec3 GetWorldPosition(int x, int y) const {
        return {x * _cellSize + _originPosition.x, y * _cellSize + _originPosition.y,
                _originPosition.z};
    }

    // No clamping: positions outside the grid give indices outside it.
    void GetXY(platform::Vec3 worldPosition, int& x, int& y) const {
        x = static_cast<int>(std::floor((worldPosition.x - _originPosition.x) / _cellSize));
        y = static_cast<int>(std::floor((worldPosition.y - _originPosition.y) / _cellSize));
    }

    void SetGridObject(int x, int y, TGridObject value) {
        if (!inside(x, y)) return;
        _gridArray[index(x, y)] = std::move(value);
        TriggerGridObjectChange(x, y);
    }

    void SetGridObject(platform::Vec3 worldPosition, TGridObject value) {
        int x = 0, y = 0;
        GetXY(worldPosition, x, y);
        SetGridObject(x, y, std::move(value));
    }

    // For a cell whose value object changed inside; unchecked, as listeners may track any cell.
    void TriggerGridObjectChange(int x, int y) {
        if (!OnGridValueChanged.empty())
            OnGridValueChanged.invoke(*this, OnGridValueChangedEventArgs{x, y});
    }

    // Outside the grid: the type's default value.
    TGridObject GetGridObject(int x, int y) const {
        return inside(x, y) ? _gridArray[index(x, y)] : TGridObject{};
    }

    TGridObject GetGridObject(platform::Vec3 worldPosition) const {
        int x = 0, y = 0;
        GetXY(worldPosition, x, y);
        return GetGridObject(x, y);
    }

    bool IsValidGridPosition(platform::IVec2 gridPosition) const {
        return inside(gridPosition.x, gridPosition.y);
    }

  private:
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }
    size_t index(int x, int y) const {
        return static_cast<size_t>(x) * static_cast<size_t>(_height) + static_cast<size_t>(y);
    }

    int _width;
    int _height;
    float _cellSize;
    platform::Vec3 _originPosition;
    // [x, y] flattened column by column.
    std::vector<TGridObject> _gridArray;
};
