/*
 * Keeps the assigned material list apart from the one in use, so that a renderer can change its
 * own copies and leave the shared materials alone. Reads go through sharedMaterials, which prefers
 * the list in use; the first request for an own instance starts that list as a copy of the
 * assigned one.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace platform::render {

const TypeInfo& MeshRenderer::type() {
    static const TypeInfo info = makeType<MeshRenderer, Component>(
        "MeshRenderer",
        {field("mesh", &MeshRenderer::mesh_), field("materials", &MeshRenderer::shared_),
         field("castShadows", &MeshRenderer::castShadows_)});
    return info;
}

MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() = default;

const std::vector<Material*>& MeshRenderer::sharedMaterials() const {
    return current_.empty() ? shared_ : current_;
}

void MeshRenderer::setSharedMaterials(std::vector<Material*> materials) {
    shared_ = std::move(materials);
    current_.clear();
}

Material* MeshRenderer::sharedMaterial() const {
    const auto& list = sharedMaterials();
    return list.empty() ? nullptr : list.front();
}

// Replaces the first slot only and stores the result as the list in use, so the assigned list
// stays as it was.
void MeshRenderer::setSharedMaterial(Material* material) {
    std::vector<Material*> list = sharedMaterials();
    if (list.empty())
        list.push_back(material);
    else
        list.front() = material;
    setMaterials(std::move(list));
}

bool MeshRenderer::owns(const Material* m) const {
    return std::any_of(owned_.begin(), owned_.end(), [m](const auto& o) { return o.get() == m; });
}

Material* MeshRenderer::ownInstance(size_t slot) {
    if (current_.empty()) current_ = shared_;
    Material*& m = current_[slot];
    // A material already owned is returned as it is, so repeated calls give the same instance. One
    // that fills two slots is cloned once for each. The clones are held by unique_ptr, so their
    // addresses survive growth of the list. The slot must exist, and a null entry stays null.
    if (m && !owns(m)) m = owned_.emplace_back(m->clone()).get();
    return m;
}

Material* MeshRenderer::material() {
    return sharedMaterials().empty() ? nullptr : ownInstance(0);
}

std::vector<Material*> MeshRenderer::materials() {
    for (size_t i = 0; i < sharedMaterials().size(); ++i) ownInstance(i);
    return sharedMaterials();
}

void MeshRenderer::setMaterials(std::vector<Material*> materials) {
    current_ = std::move(materials);
    // An empty list must stay empty rather than fall back to the assigned one.
    if (current_.empty()) shared_.clear();
}

const Material* MeshRenderer::materialFor(int submesh) const {
    const auto& list = sharedMaterials();
    if (list.empty()) return nullptr;
    // With two materials, sub-mesh 3 gives min(3, 1) = 1, the last one.
    return list[std::min(size_t(submesh), list.size() - 1)];
}

}  // namespace platform::render
