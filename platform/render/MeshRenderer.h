#pragma once
// Draws a mesh at its object's transform, sub-mesh i with material i (the last material serves
// the sub-meshes past the list). Parts of a character follow their bones by sitting under them.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform::render {

class MeshRenderer final : public Component {
  public:
    PLATFORM_TYPE()
    MeshRenderer();
    ~MeshRenderer() override;

    Mesh* mesh() const { return mesh_; }
    void setMesh(Mesh* mesh) { mesh_ = mesh; }

    // The materials as assigned, shared with everything else that uses them.
    const std::vector<Material*>& sharedMaterials() const;
    void setSharedMaterials(std::vector<Material*> materials);
    Material* sharedMaterial() const;
    void setSharedMaterial(Material* material);

    // This renderer's own instances, made on first use, so a change touches this renderer only.
    Material* material();
    std::vector<Material*> materials();
    // Replaces the material list as it stands (instances of this renderer stay alive).
    void setMaterials(std::vector<Material*> materials);

    bool castShadows() const { return castShadows_; }
    void setCastShadows(bool on) { castShadows_ = on; }

    // Material for sub-mesh i, or null.
    const Material* materialFor(int submesh) const;

  private:
    Material* ownInstance(size_t slot);
    bool owns(const Material* m) const;

    Mesh* mesh_ = nullptr;
    std::vector<Material*> shared_;
    std::vector<Material*> current_;  // empty: follow shared_
    std::vector<std::unique_ptr<Material>> owned_;
    bool castShadows_ = true;
};

}  // namespace platform::render
