#pragma once
// The built-in shapes, flat-shaded (one normal per face) for the low-poly look. Sizes: cube 1,
// sphere diameter 1, capsule and cylinder diameter 1 and height 2, cone diameter 1 and height 1
// (apex up), plane 10 x 10 facing +y, quad 1 x 1 facing -z (towards a camera looking along +z).
// Seen from outside, a triangle's corners run counter-clockwise on screen (GL's front face); in
// our left-handed frame the cross product of its edges therefore points inwards.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace platform::render {

struct MeshData {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
};

MeshData buildPrimitive(PrimitiveType type);
std::optional<PrimitiveType> primitiveFromName(std::string_view name);

}  // namespace platform::render
