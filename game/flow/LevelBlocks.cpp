#include "game/flow/LevelBlocks.h"

#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

namespace Vantorel {

using platform::field;

const std::vector<platform::FieldInfo>& LevelBlock::fields() {
    static const std::vector<platform::FieldInfo> f{field("kind", &LevelBlock::kind), field("at", &LevelBlock::at),
                                                    field("size", &LevelBlock::size),
                                                    field("rotation", &LevelBlock::rotation)};
    return f;
}

const platform::TypeInfo& LevelBlocks::type() {
    static const platform::TypeInfo info = platform::makeType<LevelBlocks, platform::Component>(
        "LevelBlocks",
        {field("blocks", &LevelBlocks::_blocks), field("mesh", &LevelBlocks::_mesh),
         field("floorMaterial", &LevelBlocks::_floorMaterial), field("wallMaterial", &LevelBlocks::_wallMaterial),
         field("obstacleMaterial", &LevelBlocks::_obstacleMaterial),
         field("raisedMaterial", &LevelBlocks::_raisedMaterial)});
    return info;
}

platform::render::Material* LevelBlocks::materialFor(BlockKind kind) const {
    switch (kind) {
        case BlockKind::Floor: return _floorMaterial;
        case BlockKind::Wall: return _wallMaterial;
        case BlockKind::Obstacle: return _obstacleMaterial;
        case BlockKind::Ramp:
        case BlockKind::Raised: return _raisedMaterial ? _raisedMaterial : _floorMaterial;
    }
    return _floorMaterial;
}

// Walkable kinds go on the ground layer, the rest on the obstacle layer (unknown names: Default).
void LevelBlocks::awake() {
    const int ground = std::max(0, platform::Layers::nameToLayer("Ground"));
    const int obstacle = std::max(0, platform::Layers::nameToLayer("Obstacle"));
    platform::GameObject& parent = world().createObject("Blocks", &transform());
    for (size_t i = 0; i < _blocks.size(); ++i) {
        const LevelBlock& b = _blocks[i];
        const std::string kind(platform::EnumNames<BlockKind>::names[size_t(b.kind)].first);
        platform::GameObject& o = world().createObject(kind + std::to_string(i), &parent.transform());
        const bool walkable = b.kind == BlockKind::Floor || b.kind == BlockKind::Ramp || b.kind == BlockKind::Raised;
        o.setLayer(walkable ? ground : obstacle);
        const platform::Quat turn = platform::euler(b.rotation);
        o.transform().setLocalPosition(b.at + platform::rotate(turn, {0, b.size.y * 0.5f, 0}));
        o.transform().setLocalRotation(turn);
        o.transform().setLocalScale(b.size);
        auto& renderer = o.addComponent<platform::render::MeshRenderer>();
        renderer.setMesh(_mesh);
        if (auto* m = materialFor(b.kind)) renderer.setSharedMaterial(m);
        o.addComponent<platform::BoxCollider>();
    }
}

}  // namespace Vantorel
