#pragma once
// The triangles one graphic contributes, in its rectangle's local space (y up). A mesh has one
// part per texture (a text with inline sprites uses the font atlas and the sprite atlas).
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiTextures.h"

namespace platform::render {
class Material;
}

namespace platform::ui {

struct MeshVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

struct MeshPart {
    const UiTexture* texture = nullptr;          // null: plain white
    const render::Material* material = nullptr;  // its texture file instead, when set
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

// A rectangle in a local space: min corner and size.
struct UiRectF {
    Vec2 min{0, 0};
    Vec2 size{0, 0};
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

struct UvRect {
    Vec2 min{0, 0};
    Vec2 max{1, 1};
};

class UiMesh {
  public:
    // The parts go to a spare list with their storage, so a mesh rebuilt often need not allocate.
    void clear();
    bool empty() const { return parts_.empty(); }
    const std::vector<MeshPart>& parts() const { return parts_; }
    MeshPart& part(const UiTexture* texture, const render::Material* material = nullptr);

    // Sprite texture coordinates map over the rectangle (uv.min at the top-left corner).
    void addQuad(const UiTexture* texture, UiRectF r, UvRect uv, Color c);
    // A quad showing a material's texture file; uv may run past 0..1, the texture repeats.
    void addMaterialQuad(const render::Material& material, UiRectF r, UvRect uv, Color c);
    void addRoundedRect(UiRectF r, float radius, Color c);
    void addEllipse(UiRectF r, Color c);
    void addRing(UiRectF r, float thickness, Color c);

  private:
    void addFan(Vec2 center, const std::vector<Vec2>& rim, Color c);
    static void addQuadTo(MeshPart& p, UiRectF r, UvRect uv, Color c);
    std::vector<MeshPart> parts_;
    std::vector<MeshPart> spare_;  // emptied parts, their capacity kept
};

// How an image is partly shown by its fill amount.
enum class FillMethod { Horizontal, Vertical, Radial };

// The part of `shape` that `amount` (0..1) of the rectangle `r` keeps: from the left, from the
// bottom, or clockwise from the top around the centre. Texture coordinates and colours are
// interpolated at the cuts, so any shape or sprite fills the same way.
UiMesh fillMesh(const UiMesh& shape, UiRectF r, FillMethod method, float amount);

}  // namespace platform::ui
