#pragma once
// Turns the world into a Frame: collects the drawable components once, then per camera culls,
// sorts and batches them. Shared by every backend, so headless runs build the same frames.
#include <vector>

#include "platform/render/RenderFrame.h"

namespace platform {
class World;
}

namespace platform::render {

class Camera;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class Renderer;

class FrameBuilder {
  public:
    // Starts a frame: the output size, quality, the light and the drawables of the world.
    void begin(World& world, Frame& frame, IVec2 output);
    // The enabled cameras in drawing order.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    // Appends one camera's pass.
    void addCamera(Frame& frame, const Camera& camera, FrameStats& stats);
    void addBlit(Frame& frame, const Material& material);

  private:
    struct Drawable {
        const MeshRenderer* renderer;
        Mat4 matrix;
        Vec3 center;
        float radius;
        int layer;
    };
    struct DrawItem {
        const Mesh* mesh;
        const Material* material;
        uint32_t submesh;
        uint32_t drawable;
        float distance;
    };
    void collect(World& world);
    void cull(const Camera& camera, const Mat4& viewProjection, Vec3 eye, FrameStats& stats);
    void emitOpaque(Frame& frame);
    void emitTransparent(Frame& frame);
    void addEffects(Frame& frame, const Camera& camera, Vec3 eye);
    void addTrail(Frame& frame, const TrailRenderer& trail, Vec3 eye);
    void setShadowView(Frame& frame, const Camera& camera);

    std::vector<Drawable> drawables_;
    std::vector<const ParticleSystem*> particleSystems_;
    std::vector<const TrailRenderer*> trails_;
    std::vector<Camera*> cameras_;
    std::vector<DrawItem> opaque_, transparent_;
    double now_ = 0;
    bool shadowViewSet_ = false;
};

}  // namespace platform::render
