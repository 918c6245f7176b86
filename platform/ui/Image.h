#pragma once
// A picture in a rectangle: a sprite from a sheet, or a drawn shape in the image's colour;
// optionally filled part-way (horizontally, vertically or radially) by its fill amount.
#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteSheet.h"

namespace platform::render {
class Material;
}

namespace platform::ui {

enum class ImageShape { Rect, RoundedRect, Circle, Ring };

class Image final : public Graphic {
  public:
    PLATFORM_TYPE()

    SpriteSheet* sheet() const { return sheet_; }
    int sprite() const { return sprite_; }  // -1: no sprite, the shape is drawn
    void setSprite(SpriteSheet* sheet, int index);
    void setSheet(SpriteSheet* sheet);
    void setSpriteIndex(int index);
    ImageShape shape() const { return shape_; }
    void setShape(ImageShape s);
    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float r);
    float ringThickness() const { return ringThickness_; }
    void setRingThickness(float t);

    bool filled() const { return filled_; }
    void setFilled(bool f);
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m);
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float a);
    // A material with a texture file shows that texture over the rectangle, moved and scaled by
    // the material's main texture offset and scale (it repeats); it takes the place of a sprite.
    render::Material* material() const { return material_; }
    void setMaterial(render::Material* m);
    // The material's offset or scale changed: draw again.
    void materialChanged() { markChanged(); }

  protected:
    void buildMesh(UiMesh& mesh, UiRectF rect) override;

  private:
    bool spriteValid();
    void buildShape(UiMesh& mesh, UiRectF rect) const;

    SpriteSheet* sheet_ = nullptr;
    int sprite_ = -1;
    render::Material* material_ = nullptr;
    ImageShape shape_ = ImageShape::Rect;
    float cornerRadius_ = 16;
    float ringThickness_ = 8;
    bool filled_ = false;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1;
    int reportedSprite_ = -1;  // the bad index already logged
};

}  // namespace platform::ui

template <>
struct platform::EnumNames<platform::ui::ImageShape> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 4> names{
        {{"Rect", 0}, {"RoundedRect", 1}, {"Circle", 2}, {"Ring", 3}}};
};
template <>
struct platform::EnumNames<platform::ui::FillMethod> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 3> names{
        {{"Horizontal", 0}, {"Vertical", 1}, {"Radial", 2}}};
};
