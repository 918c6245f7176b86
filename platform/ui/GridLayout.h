#pragma once
// Children in a grid of equal cells, filled from a start corner along a start axis; the number
// of columns follows the width (of rows the height, when filling columns first), or is fixed.
#include "platform/ui/LayoutGroup.h"

namespace platform::ui {

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayout final : public LayoutGroup {
  public:
    PLATFORM_TYPE()

    Vec2 cellSize() const { return cellSize_; }
    void setCellSize(Vec2 s);
    Vec2 spacing() const { return spacing_; }
    void setSpacing(Vec2 s);
    GridCorner startCorner() const { return startCorner_; }
    void setStartCorner(GridCorner c);
    GridAxis startAxis() const { return startAxis_; }
    void setStartAxis(GridAxis a);
    GridConstraint constraint() const { return constraint_; }
    void setConstraint(GridConstraint c, int count = 1);
    int constraintCount() const { return constraintCount_; }

    // Columns and rows for `childCount` children at the current size.
    IVec2 gridSize(int childCount) const;
    Vec2 blockSize(IVec2 grid) const;  // the cells and the spacing between them
    Vec2 preferredSize() const override;
    void arrange() override;

  private:
    template <class T>
    void assign(T& member, T value);

    Vec2 cellSize_{100, 100};
    Vec2 spacing_{0, 0};
    GridCorner startCorner_ = GridCorner::UpperLeft;
    GridAxis startAxis_ = GridAxis::Horizontal;
    GridConstraint constraint_ = GridConstraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace platform::ui

template <>
struct platform::EnumNames<platform::ui::GridCorner> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 4> names{
        {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}}};
};
template <>
struct platform::EnumNames<platform::ui::GridAxis> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 2> names{
        {{"Horizontal", 0}, {"Vertical", 1}}};
};
template <>
struct platform::EnumNames<platform::ui::GridConstraint> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 3> names{
        {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}}};
};
