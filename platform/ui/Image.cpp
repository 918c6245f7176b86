/*
 * Builds the mesh of a picture from the first source that applies: a material's texture, a valid
 * sprite, or else a drawn shape. The setters go through Graphic::assign(), so a real change marks
 * the mesh as out of date and the next mesh() call rebuilds it. A partly filled image is first
 * built whole and then passed through fillMesh().
 */
#include "platform/ui/Image.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"

namespace platform::ui {

const TypeInfo& Image::type() {
    static const TypeInfo info = makeType<Image, Graphic>(
        "Image", {property("sheet", &Image::sheet, &Image::setSheet),
                  property("sprite", &Image::sprite, &Image::setSpriteIndex),
                  property("shape", &Image::shape, &Image::setShape),
                  property("cornerRadius", &Image::cornerRadius, &Image::setCornerRadius),
                  property("ringThickness", &Image::ringThickness, &Image::setRingThickness),
                  property("filled", &Image::filled, &Image::setFilled),
                  property("fillMethod", &Image::fillMethod, &Image::setFillMethod),
                  property("fillAmount", &Image::fillAmount, &Image::setFillAmount),
                  property("material", &Image::material, &Image::setMaterial)});
    return info;
}

// This may raise the version twice, but the mesh is still rebuilt only once, at the next mesh()
// call.
void Image::setSprite(SpriteSheet* sheet, int index) {
    setSheet(sheet);
    setSpriteIndex(index);
}
void Image::setMaterial(render::Material* m) {
    assign(material_, m);
}
void Image::setSheet(SpriteSheet* sheet) {
    assign(sheet_, sheet);
}
void Image::setSpriteIndex(int index) {
    assign(sprite_, index);
}
void Image::setShape(ImageShape s) {
    assign(shape_, s);
}
void Image::setCornerRadius(float r) {
    assign(cornerRadius_, r);
}
void Image::setRingThickness(float t) {
    assign(ringThickness_, t);
}
void Image::setFilled(bool f) {
    assign(filled_, f);
}
void Image::setFillMethod(FillMethod m) {
    assign(fillMethod_, m);
}
void Image::setFillAmount(float a) {
    // Clamped before the comparison in assign(), so setting 1.5 on an image already at 1 causes no
    // rebuild.
    assign(fillAmount_, clamp01(a));
}

bool Image::spriteValid() {
    // A negative index means that no sprite is wanted, so it is not logged.
    if (sprite_ < 0) return false;
    if (sheet_ && sprite_ < sheet_->count()) return true;
    // The mesh may be built many times with the same bad index, so it is logged only when it
    // differs from the last one reported: 7, 7, 9 logs twice. The sheet is not remembered, so the
    // same bad index in another sheet stays quiet.
    if (reportedSprite_ != sprite_) {
        logf("Image {}: sprite {} is not in sheet {}", gameObject().path(), sprite_,
             sheet_ ? sheet_->resourcePath() : std::string("(none)"));
        reportedSprite_ = sprite_;
    }
    return false;
}

void Image::buildShape(UiMesh& mesh, UiRectF rect) const {
    const Color c = drawColor();
    switch (shape_) {
        case ImageShape::Rect:
            mesh.addQuad(nullptr, rect, {}, c);
            break;
        case ImageShape::RoundedRect:
            mesh.addRoundedRect(rect, cornerRadius_, c);
            break;
        case ImageShape::Circle:
            mesh.addEllipse(rect, c);
            break;
        case ImageShape::Ring:
            mesh.addRing(rect, ringThickness_, c);
            break;
    }
}

// An image shown whole is built straight into its mesh, which keeps its storage between builds.
void Image::buildMesh(UiMesh& mesh, UiRectF rect) {
    auto buildWhole = [&](UiMesh& whole) {
        // A material without a texture falls through to the sprite or the shape. The texture
        // coordinates go from the offset to the offset plus the scale: 0.5 and 2 give 0.5 to 2.5,
        // two repeats.
        if (material_ && !material_->texture().empty()) {
            const Vec2 offset = material_->textureOffset(), scale = material_->textureScale();
            whole.addMaterialQuad(*material_, rect, {offset, offset + scale}, drawColor());
        } else if (spriteValid())
            whole.addQuad(&sheet_->atlas(), rect, sheet_->uv(sprite_), drawColor());
        else
            buildShape(whole, rect);
    };
    if (!filled_) {
        buildWhole(mesh);
        return;
    }
    // fillMesh() takes the whole picture as its input and returns the result, so the whole one is
    // built in a mesh of its own.
    UiMesh whole;
    buildWhole(whole);
    mesh = fillMesh(whole, rect, fillMethod_, fillAmount_);
}

}  // namespace platform::ui
