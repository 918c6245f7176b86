/*
 * Turns a level's list of blocks into game objects and answers questions about that list. awake
 * builds one object per block, with mesh, material, layer and box collider, under a common
 * "Blocks" parent. check and standsOnFloor read only the list, so neither needs the objects to
 * exist. awake does not call check, and builds whatever the list holds. All of them rely on `at`
 * being the centre of a block's bottom face, not of its volume.
 */
#include "game/flow/LevelBlocks.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "platform/core/Log.h"

#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

namespace Vantorel {

using platform::field;

const std::vector<platform::FieldInfo>& LevelBlock::fields() {
    static const std::vector<platform::FieldInfo> f{
        field("kind", &LevelBlock::kind), field("at", &LevelBlock::at),
        field("size", &LevelBlock::size), field("rotation", &LevelBlock::rotation)};
    return f;
}

const platform::TypeInfo& LevelBlocks::type() {
    static const platform::TypeInfo info = platform::makeType<LevelBlocks, platform::Component>(
        "LevelBlocks", {field("blocks", &LevelBlocks::_blocks), field("mesh", &LevelBlocks::_mesh),
                        field("floorMaterial", &LevelBlocks::_floorMaterial),
                        field("wallMaterial", &LevelBlocks::_wallMaterial),
                        field("obstacleMaterial", &LevelBlocks::_obstacleMaterial),
                        field("raisedMaterial", &LevelBlocks::_raisedMaterial)});
    return info;
}

platform::render::Material* LevelBlocks::materialFor(BlockKind kind) const {
    switch (kind) {
        case BlockKind::Floor:
            return _floorMaterial;
        case BlockKind::Wall:
            return _wallMaterial;
        case BlockKind::Obstacle:
            return _obstacleMaterial;
        case BlockKind::Ramp:
        case BlockKind::Raised:
            // Ramps and raised blocks share a material and fall back to the floor's when it is not
            // set.
            return _raisedMaterial ? _raisedMaterial : _floorMaterial;
    }
    return _floorMaterial;
}

namespace {

std::string_view kindName(BlockKind kind) {
    // The enum value is used as an index, so the names must be listed in the order of the
    // BlockKind values, starting at 0.
    return platform::EnumNames<BlockKind>::names[size_t(kind)].first;
}

std::string text(platform::Vec3 v) {
    return fmt::format("[{}, {}, {}]", v.x, v.y, v.z);
}

// What is wrong with one block, or nothing.
std::optional<std::string> mistakeIn(const LevelBlock& b) {
    if (b.size.x <= 0 || b.size.y <= 0 || b.size.z <= 0)
        return "size " + text(b.size) + " must be positive";
    // The larger lean away from upright, in degrees; the turn about y is left out, so (0, 90, 0)
    // has a tilt of 0.
    const float tilt = std::max(std::abs(b.rotation.x), std::abs(b.rotation.z));
    if (b.kind != BlockKind::Ramp) {
        if (tilt > 0)
            return std::string(kindName(b.kind)) + " blocks turn only about the vertical, not " +
                   text(b.rotation);
        return std::nullopt;
    }
    // With two-axis tilts turned away first, `tilt` below is the ramp's whole slope. A slope of
    // exactly kMaxRampSlope passes, while 0 does not.
    if (b.rotation.x != 0 && b.rotation.z != 0)
        return "a ramp tilts about one axis, not " + text(b.rotation);
    if (tilt == 0 || tilt > LevelBlocks::kMaxRampSlope)
        return fmt::format("a ramp tilted {} degrees; the hero climbs 0 to {} degrees", tilt,
                           LevelBlocks::kMaxRampSlope);
    return std::nullopt;
}

}  // namespace

bool LevelBlocks::check(std::string_view file) const {
    bool good = true;
    auto report = [&](const std::string& where, const std::string& what) {
        platform::logf("{}: {} blocks{}: {}", file, gameObject().path(), where, what);
        good = false;
    };
    // Goes on after a mistake, so one run logs every faulty block, though only the first mistake
    // of each.
    for (size_t i = 0; i < _blocks.size(); ++i)
        if (auto mistake = mistakeIn(_blocks[i]))
            report(
                fmt::format("[{}] ({} at {})", i, kindName(_blocks[i].kind), text(_blocks[i].at)),
                *mistake);
    // An empty list ends up here as well, so it fails the check.
    if (std::none_of(_blocks.begin(), _blocks.end(),
                     [](const LevelBlock& b) { return b.kind == BlockKind::Floor; }))
        report("", "no Floor block: nothing to stand on");
    return good;
}

// Footprints are taken as turned about the vertical only, which is all floors may do.
bool LevelBlocks::standsOnFloor(platform::Vec3 point) const {
    constexpr float kOnTop = 0.05f;
    for (const LevelBlock& b : _blocks) {
        if (b.kind != BlockKind::Floor) continue;
        // Undoes the block's turn so that the footprint test can use plain x and z ranges. The
        // point is compared with `at` directly, so it must be in the same space as the blocks'
        // positions.
        const platform::Vec3 local =
            platform::rotate(glm::inverse(platform::euler(b.rotation)), point - b.at);
        // Local y is measured from the bottom face, so the top is at size.y. For an unturned floor
        // of size (10, 1, 6) at the origin, (4, 1.03, -2) is on it, while (4, 1.1, -2) is too high
        // and (5.2, 1, 0) is past the edge.
        if (std::abs(local.x) <= b.size.x * 0.5f && std::abs(local.z) <= b.size.z * 0.5f &&
            std::abs(local.y - b.size.y) <= kOnTop)
            return true;
    }
    return false;
}

// Walkable kinds go on the ground layer, the rest on the obstacle layer (unknown names: Default).
void LevelBlocks::awake() {
    const int ground = std::max(0, platform::Layers::nameToLayer("Ground"));
    const int obstacle = std::max(0, platform::Layers::nameToLayer("Obstacle"));
    platform::GameObject& parent = world().createObject("Blocks", &transform());
    for (size_t i = 0; i < _blocks.size(); ++i) {
        const LevelBlock& b = _blocks[i];
        const std::string kind(platform::EnumNames<BlockKind>::names[size_t(b.kind)].first);
        platform::GameObject& o =
            world().createObject(kind + std::to_string(i), &parent.transform());
        // A new kind that can be walked on must be added here, or it lands on the obstacle layer.
        const bool walkable =
            b.kind == BlockKind::Floor || b.kind == BlockKind::Ramp || b.kind == BlockKind::Raised;
        o.setLayer(walkable ? ground : obstacle);
        const platform::Quat turn = platform::euler(b.rotation);
        // Lifts the object's centre half a height above `at`: a block 2 high at (3, 0, 5) is
        // centred at (3, 1, 5). The offset is turned with the block, so a tilted ramp still has
        // its bottom face centred on `at`.
        o.transform().setLocalPosition(b.at + platform::rotate(turn, {0, b.size.y * 0.5f, 0}));
        o.transform().setLocalRotation(turn);
        // The size serves as the scale, so it equals the block's real extents only with a mesh one
        // unit wide on each side.
        o.transform().setLocalScale(b.size);
        auto& renderer = o.addComponent<platform::render::MeshRenderer>();
        renderer.setMesh(_mesh);
        if (auto* m = materialFor(b.kind)) renderer.setSharedMaterial(m);
        // A floor has nothing under it to shade, and it would fill most of the shadow map.
        renderer.setCastShadows(b.kind != BlockKind::Floor);
        o.addComponent<platform::BoxCollider>();
    }
}

}  // namespace Vantorel
