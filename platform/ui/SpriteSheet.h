#pragma once
// A sheet of small pictures authored as data: each sprite is a list of drawn shapes in a unit cell
// (0..1, y up), painted in order into one atlas when first used.
//   {"type": "SpriteSheet", "cellSize": 64, "sprites": [{"name": "coin", "shapes": [
//       {"kind": "Circle", "center": [0.5, 0.5], "size": [0.9, 0.9], "color": "#F5C542"}]}]}
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/ui/UiMesh.h"

namespace platform::ui {

enum class ShapeKind { Rect, RoundedRect, Circle, Ring, Polygon };

struct SpriteShape {
    ShapeKind kind = ShapeKind::Rect;
    Color color{};
    Vec2 center{0.5f, 0.5f};
    Vec2 size{1, 1};           // rectangles and the ellipse of circles and rings
    float radius = 0.1f;       // corner radius of rounded rectangles
    float thickness = 0.1f;    // rings
    float rotation = 0;        // degrees, counter-clockwise, about the centre
    std::vector<Vec2> points;  // polygons, in cell units
    bool erase = false;        // cuts the shape out of what was painted before
    static const std::vector<FieldInfo>& fields();
    // Signed distance in cell units from `p` to the outline (negative inside).
    float distance(Vec2 p) const;
};

struct SpriteDef {
    std::string name;
    std::vector<SpriteShape> shapes;
    static const std::vector<FieldInfo>& fields();
};

class SpriteSheet final : public DataAsset {
  public:
    PLATFORM_TYPE()
    SpriteSheet();
    ~SpriteSheet() override;

    int count() const { return int(sprites_.size()); }
    int indexOf(std::string_view name) const;  // -1 when missing
    const std::string& nameOf(int index) const { return sprites_.at(size_t(index)).name; }
    // Painted when its pixels are first wanted (and again after the definitions change).
    const UiTexture& atlas() const;
    UvRect uv(int index) const;

    void setSprites(std::vector<SpriteDef> sprites, int cellSize);
    void loaded() override;

  private:
    void paint(UiTexture& atlas) const;
    std::string cacheKey() const;
    int columns() const;
    int rows() const;

    int cellSize_ = 64;
    std::vector<SpriteDef> sprites_;
    mutable std::unique_ptr<UiTexture> atlas_;
};

}  // namespace platform::ui

template <>
struct platform::EnumNames<platform::ui::ShapeKind> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 5> names{
        {{"Rect", 0}, {"RoundedRect", 1}, {"Circle", 2}, {"Ring", 3}, {"Polygon", 4}}};
};
