#pragma once
// Triangle meshes: positions, normals, texture coordinates and one index list per sub-mesh (a
// renderer draws sub-mesh i with its material i). Loaded from data, or built in code.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/core/Math.h"

namespace platform::render {

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

class Mesh final : public DataAsset {
  public:
    PLATFORM_TYPE()

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<std::vector<uint32_t>>& submeshes() const { return submeshes_; }
    int submeshCount() const { return int(submeshes_.size()); }

    // Replaces the whole geometry; missing normals are computed per face.
    void setGeometry(std::vector<Vec3> vertices, std::vector<Vec3> normals, std::vector<Vec2> uvs,
                     std::vector<std::vector<uint32_t>> submeshes);

    // A sphere around every vertex, in mesh space (for culling).
    Vec3 boundsCenter() const { return boundsCenter_; }
    float boundsRadius() const { return boundsRadius_; }
    // Counts geometry changes, so the GPU copy knows when to upload again.
    uint64_t version() const { return version_; }

    // The shared built-in primitive; do not change its geometry.
    static Mesh& primitive(PrimitiveType type);

    void loaded() override;

  private:
    bool validate();
    void finish();

    std::string primitive_;  // when set, the geometry is the named primitive
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<std::vector<uint32_t>> submeshes_;
    Vec3 boundsCenter_{0};
    float boundsRadius_ = 0;
    uint64_t version_ = 0;
};

}  // namespace platform::render

template <>
struct platform::EnumNames<platform::render::PrimitiveType> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 7> names{{{"Cube", 0},
                                                                                {"Sphere", 1},
                                                                                {"Capsule", 2},
                                                                                {"Cylinder", 3},
                                                                                {"Cone", 4},
                                                                                {"Plane", 5},
                                                                                {"Quad", 6}}};
};
