#pragma once
// A compact layout of a level's solid geometry: each block is a box with a kind (floor, wall,
// obstacle, ramp, raised area), where its base sits, its size and its turn. The blocks become
// lit boxes with colliders on the ground or obstacle layer when the level is placed, so the
// navmesh is built from them like from any static collider.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Vantorel {

enum class BlockKind { Floor = 0, Wall = 1, Obstacle = 2, Ramp = 3, Raised = 4 };

struct LevelBlock {
    BlockKind kind = BlockKind::Obstacle;
    platform::Vec3 at{0};  // the centre of the block's bottom face
    platform::Vec3 size{1};
    platform::Vec3 rotation{0};  // Euler degrees
    static const std::vector<platform::FieldInfo>& fields();
};

class LevelBlocks final : public platform::Component {
public:
    PLATFORM_TYPE()
    // Ramps tilt about one level axis at most this much; steeper ones stop the hero part way.
    static constexpr float kMaxRampSlope = 20.0f;

    void awake() override;
    const std::vector<LevelBlock>& blocks() const { return _blocks; }
    // Logs every mistake in the layout, naming `file`, this object and the block; false if any.
    bool check(std::string_view file) const;
    // Whether a point stands on top of a Floor block.
    bool standsOnFloor(platform::Vec3 point) const;

private:
    platform::render::Material* materialFor(BlockKind kind) const;

    std::vector<LevelBlock> _blocks;
    platform::render::Mesh* _mesh = nullptr;
    platform::render::Material* _floorMaterial = nullptr;
    platform::render::Material* _wallMaterial = nullptr;
    platform::render::Material* _obstacleMaterial = nullptr;
    platform::render::Material* _raisedMaterial = nullptr;
};

}  // namespace Vantorel

template <>
struct platform::EnumNames<Vantorel::BlockKind> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 5> names{
        {{"Floor", 0}, {"Wall", 1}, {"Obstacle", 2}, {"Ramp", 3}, {"Raised", 4}}};
};
