#pragma once
// One frame as the backends see it: passes in drawing order over flat arrays, rebuilt each frame
// in the same storage so that steady frames allocate nothing.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/UiDrawList.h"

namespace platform::render {

class Mesh;
class Material;

// Repeated (mesh, sub-mesh, material) triples, drawn instanced with `count` matrices.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    uint32_t submesh = 0;
    const Material* material = nullptr;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
    bool castShadows = true;
};

struct ParticleVertex {
    Vec3 position;  // world
    float size;
    Color color;
};

// Blended geometry that is not a mesh: particle billboards or trail strips.
struct EffectDraw {
    enum class Kind { Particles, Trail } kind = Kind::Particles;
    const Material* material = nullptr;
    uint32_t first = 0;  // into particles or trailVertices
    uint32_t count = 0;
};

struct TrailVertex {
    Vec3 position;
    Color color;
};

struct LightInfo {
    Vec3 direction{0, -1, 0};  // the way the light travels
    Color color{1, 1, 1, 1};
    float intensity = 1;
    Color ambient{0.4f, 0.4f, 0.4f, 1};
    ShadowMode shadows = ShadowMode::None;
    int shadowResolution = 2048;
    float shadowStrength = 0;
    Mat4 shadowViewProjection{1.0f};
};

struct CameraPass {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 position{0};
    ClearFlags clear = ClearFlags::Color;
    Color background{};
    bool depthTexture = false;
    uint32_t firstBatch = 0, opaqueCount = 0, transparentCount = 0;  // opaque first
    uint32_t firstEffect = 0, effectCount = 0;
};

struct Pass {
    enum class Kind { Camera, Blit } kind = Kind::Camera;
    uint32_t camera = 0;             // into cameras
    const Material* blit = nullptr;  // copies the image so far through this material
};

struct Frame {
    int width = 0, height = 0;  // output pixels
    float resolutionScale = 1;  // of the 3D image
    int antiAliasing = 0;       // samples; 0 none
    LightInfo light;
    std::vector<Pass> passes;
    std::vector<CameraPass> cameras;
    std::vector<DrawBatch> batches;
    std::vector<Mat4> instances;
    std::vector<EffectDraw> effects;
    std::vector<ParticleVertex> particles;
    std::vector<TrailVertex> trailVertices;
    const UiDrawList* ui = nullptr;
    const UiDrawList* overlay = nullptr;

    void clear();
};

struct FrameStats {
    int cameras = 0;
    int batches = 0;    // draw calls for meshes
    int instances = 0;  // mesh instances drawn
    int culled = 0;     // renderers outside every frustum
    int particles = 0;
    int uiTriangles = 0;
};

}  // namespace platform::render
