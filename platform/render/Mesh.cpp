/*
 * Turns geometry, whether authored, passed in by code or built from a named primitive, into arrays
 * that agree with each other. Both setGeometry and the authored-data path of loaded run validate
 * and then finish. The first discards what does not fit the vertices, the second fills the gaps,
 * measures the bounds and raises the version. After the pair has run, normals and uvs have one
 * entry per vertex and each remaining index is in range.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <memory>

#include "platform/core/Log.h"
#include "platform/render/Primitives.h"

namespace platform::render {

const TypeInfo& Mesh::type() {
    static const TypeInfo info = makeType<Mesh, DataAsset>(
        "Mesh", {field("primitive", &Mesh::primitive_), field("vertices", &Mesh::vertices_),
                 field("normals", &Mesh::normals_), field("uvs", &Mesh::uvs_),
                 field("submeshes", &Mesh::submeshes_)});
    return info;
}

void Mesh::setGeometry(std::vector<Vec3> vertices, std::vector<Vec3> normals, std::vector<Vec2> uvs,
                       std::vector<std::vector<uint32_t>> submeshes) {
    vertices_ = std::move(vertices);
    normals_ = std::move(normals);
    uvs_ = std::move(uvs);
    submeshes_ = std::move(submeshes);
    // One bad sub-mesh costs the mesh all of them. The vertices stay, so finish still computes
    // bounds and raises the version, but no triangles are left.
    if (!validate()) submeshes_.clear();
    finish();
}

void Mesh::loaded() {
    // A primitive name wins over authored arrays, because setGeometry replaces all of them. It
    // also validates and finishes, hence the early return.
    if (!primitive_.empty()) {
        const auto type = primitiveFromName(primitive_);
        if (!type) {
            logf("{}: unknown primitive \"{}\"", resourcePath(), primitive_);
            return;
        }
        MeshData d = buildPrimitive(*type);
        setGeometry(std::move(d.vertices), std::move(d.normals), std::move(d.uvs),
                    {std::move(d.indices)});
        return;
    }
    if (!validate()) submeshes_.clear();
    finish();
}

// Drops what cannot be drawn, saying which mesh and what was wrong.
bool Mesh::validate() {
    const std::string& who = resourcePath().empty() ? std::string("mesh") : resourcePath();
    if (!uvs_.empty() && uvs_.size() != vertices_.size()) {
        logf("{}: {} uvs for {} vertices; uvs ignored", who, uvs_.size(), vertices_.size());
        uvs_.clear();
    }
    if (!normals_.empty() && normals_.size() != vertices_.size()) {
        logf("{}: {} normals for {} vertices; normals recomputed", who, normals_.size(),
             vertices_.size());
        normals_.clear();
    }
    for (size_t s = 0; s < submeshes_.size(); ++s) {
        const auto& indices = submeshes_[s];
        if (indices.size() % 3 != 0) {
            logf("{}: sub-mesh {} has {} indices, not whole triangles", who, s, indices.size());
            return false;
        }
        // finish reads vertices through these indices without a check of its own, so this test
        // must come first.
        for (uint32_t i : indices) {
            if (i >= vertices_.size()) {
                logf("{}: sub-mesh {} index {} is past the {} vertices", who, s, i,
                     vertices_.size());
                return false;
            }
        }
    }
    return true;
}

void Mesh::finish() {
    if (normals_.empty()) {
        normals_.assign(vertices_.size(), Vec3(0));
        for (const auto& indices : submeshes_) {
            for (size_t t = 0; t + 2 < indices.size(); t += 3) {
                const Vec3 &a = vertices_[indices[t]], &b = vertices_[indices[t + 1]],
                           &c = vertices_[indices[t + 2]];
                // The cross product is left unnormalized: its length is twice the triangle's area,
                // so larger faces weigh more where triangles share a vertex. With a = (0,0,0), b =
                // (0,1,0), c = (1,0,0) the cross is (0,0,-1) and n is (0,0,1).
                const Vec3 n =
                    -glm::cross(b - a, c - a);  // edge cross points inwards (left-handed)
                for (int k = 0; k < 3; ++k) normals_[indices[t + k]] += n;
            }
        }
        for (Vec3& n : normals_) n = normalizeSafe(n);
    }
    if (uvs_.empty()) uvs_.assign(vertices_.size(), Vec2(0));
    Vec3 lo(0), hi(0);
    if (!vertices_.empty()) lo = hi = vertices_.front();
    for (const Vec3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // The centre is that of the bounding box, and the radius reaches the farthest vertex from it.
    // Vertices (0,0,0) and (2,0,0) give centre (1,0,0) and radius 1; an empty mesh gets zero for
    // both.
    boundsCenter_ = (lo + hi) * 0.5f;
    boundsRadius_ = 0;
    for (const Vec3& v : vertices_)
        boundsRadius_ = std::max(boundsRadius_, glm::length(v - boundsCenter_));
    ++version_;
}

Mesh& Mesh::primitive(PrimitiveType type) {
    // Built once on first use and kept to the end (never freed, so that no exit-time destructor
    // runs after the object table is gone).
    static auto* cache = new std::array<std::unique_ptr<Mesh>, 7>();
    // The enum value indexes both the cache and the name table, so a new primitive needs room in
    // each, in the same order.
    auto& slot = (*cache)[size_t(type)];
    if (!slot) {
        slot = std::make_unique<Mesh>();
        slot->setResourcePath(std::string("Primitive/") +
                              std::string(EnumNames<PrimitiveType>::names[size_t(type)].first));
        MeshData d = buildPrimitive(type);
        slot->setGeometry(std::move(d.vertices), std::move(d.normals), std::move(d.uvs),
                          {std::move(d.indices)});
    }
    return *slot;
}

}  // namespace platform::render
