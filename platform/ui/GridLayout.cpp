/*
 * Places children in a grid of equal cells. gridSize() turns the number of children into columns
 * and rows, and blockSize() turns those into the space they take; preferredSize() adds the padding
 * to that, while arrange() aligns the block and gives each child its cell. With the flexible
 * constraint the grid follows from the rectangle's current size, so a resize can change the
 * columns and rows.
 */
#include "platform/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

const TypeInfo& GridLayout::type() {
    static const TypeInfo info = makeType<GridLayout, LayoutGroup>(
        "GridLayout",
        {field("cellSize", &GridLayout::cellSize_), field("spacing", &GridLayout::spacing_),
         field("startCorner", &GridLayout::startCorner_),
         field("startAxis", &GridLayout::startAxis_), field("constraint", &GridLayout::constraint_),
         field("constraintCount", &GridLayout::constraintCount_)});
    return info;
}

template <class T>
void GridLayout::assign(T& member, T value) {
    member = value;
    RectTransform::touch(*this);
}

void GridLayout::setCellSize(Vec2 s) {
    assign(cellSize_, s);
}
void GridLayout::setSpacing(Vec2 s) {
    assign(spacing_, s);
}
void GridLayout::setStartCorner(GridCorner c) {
    assign(startCorner_, c);
}
void GridLayout::setStartAxis(GridAxis a) {
    assign(startAxis_, a);
}

void GridLayout::setConstraint(GridConstraint c, int count) {
    // A flexible grid does not use the count, so only the fixed constraints need a valid one.
    if (c != GridConstraint::Flexible && count < 1) {
        logf("GridLayout {}: constraint count {} must be at least 1, using 1", gameObject().path(),
             count);
        count = 1;
    }
    // Stored without a touch of its own, because the assign() below touches the rectangle after
    // both values are in place.
    constraint_ = c;
    assign(constraintCount_, count);
}

IVec2 GridLayout::gridSize(int n) const {
    if (n <= 0) return {0, 0};
    // The count is also a reflected field, which does not pass through setConstraint(), so it is
    // kept at 1 or more here to avoid dividing by zero.
    const int count = std::max(1, constraintCount_);
    // Division rounded up: 7 children at 3 to a line give (7 + 3 - 1) / 3 = 3 lines.
    auto others = [n](int fixed) { return (n + fixed - 1) / fixed; };
    switch (constraint_) {
        case GridConstraint::FixedColumnCount:
            return {std::min(count, n), others(count)};
        case GridConstraint::FixedRowCount:
            return {others(count), std::min(count, n)};
        case GridConstraint::Flexible:
            break;
    }
    // As many cells as fit across the padded width, or down the height when filling columns.
    const int axis = startAxis_ == GridAxis::Horizontal ? 0 : 1;
    // A line of cells has one gap fewer than cells, so one spacing is added to the room before
    // dividing. With 320 units, cells of 100 and spacing 10, 330 / 110 gives 3 cells. The small
    // term below keeps rounding error from losing a cell that fits exactly.
    const float room = ownSize()[axis] - padding_.total()[axis] + spacing_[axis];
    const int fit = std::max(1, int(std::floor(room / (cellSize_[axis] + spacing_[axis]) + 1e-4f)));
    const int first = std::min(fit, n);
    return axis == 0 ? IVec2(first, others(first)) : IVec2(others(first), first);
}

Vec2 GridLayout::blockSize(IVec2 g) const {
    const Vec2 cells{float(g.x), float(g.y)};
    // The max() keeps an empty grid at zero rather than a negative spacing.
    return cells * cellSize_ + glm::max(cells - 1.0f, Vec2(0)) * spacing_;
}

Vec2 GridLayout::preferredSize() const {
    return blockSize(gridSize(int(layoutChildren().size()))) + padding_.total();
}

void GridLayout::arrange() {
    const auto& children = layoutChildren();
    const IVec2 g = gridSize(int(children.size()));
    const Vec2 block = blockSize(g);
    const Vec2 start = blockOffset(block);
    const bool fromRight =
        startCorner_ == GridCorner::UpperRight || startCorner_ == GridCorner::LowerRight;
    const bool fromBottom =
        startCorner_ == GridCorner::LowerLeft || startCorner_ == GridCorner::LowerRight;
    for (size_t i = 0; i < children.size(); ++i) {
        const int k = int(i);
        // Child 5 in lines of 3 lands in column 2, row 1 when filling rows, and in column 1, row 2
        // when filling columns. The divisors are at least 1, since the loop runs only when there
        // are children.
        int column = startAxis_ == GridAxis::Horizontal ? k % g.x : k / g.y;
        int row = startAxis_ == GridAxis::Horizontal ? k / g.x : k % g.y;
        // Mirroring the index moves the start to the other side, so a partly filled last row
        // leaves its gap on the left.
        if (fromRight) column = g.x - 1 - column;
        if (fromBottom) row = g.y - 1 - row;
        const Vec2 offset = start + Vec2(float(column), float(row)) * (cellSize_ + spacing_);
        children[i]->placeInParent(offset, cellSize_);
    }
}

}  // namespace platform::ui
