/*
 * Flattens the scene into a Frame of plain arrays (passes, batches, instances, effects) to be
 * drawn from. begin() must come first: it empties the frame, gathers what is drawable in one walk
 * and fixes the light; then addCamera() and addBlit() append passes in the order they are called.
 * For each camera the gathered objects are culled into two item lists, which become batches,
 * followed by particles and trails. Passes refer to the shared arrays by first index and count, so
 * nothing may be reordered once added. The first camera added also places the shadow map for the
 * whole frame.
 */
#include "platform/render/FrameBuilder.h"

#include <algorithm>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Sort.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/TrailRenderer.h"

namespace platform::render {
namespace {

// The shadow map covers this much of the ground around the first camera's view.
constexpr float kShadowHalfExtent = 18;
// Length of the shadow box along the light. The view starts half of it, 40 units, before the
// focus, so casters between light and focus are caught too.
constexpr float kShadowDepth = 80;

// The longest of the matrix's three axes, by which a bounding radius must grow to still enclose
// the mesh: with scale (1, 3, 2) a radius of 0.5 becomes 1.5.
float maxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

// Merges the light with the quality level: the lower of the two shadow modes wins, so neither can
// raise what the other limits. Without a light the defaults of LightInfo stand.
LightInfo lightInfo(const Light* light, const QualityLevel& quality) {
    LightInfo info;
    if (!light) return info;
    info.direction = light->transform().forward();
    info.color = light->color();
    info.intensity = light->intensity();
    info.ambient = light->ambientColor();
    info.shadows = std::min(light->shadows(), quality.shadows);
    info.shadowResolution = quality.shadowResolution;
    info.shadowStrength = light->shadowStrength();
    return info;
}

}  // namespace

// Empties the lists and drops the pointers to interface lists; the size, quality and light values
// stay until begin() overwrites them.
void Frame::clear() {
    passes.clear();
    cameras.clear();
    batches.clear();
    instances.clear();
    effects.clear();
    particles.clear();
    trailVertices.clear();
    ui = overlay = nullptr;
}

void FrameBuilder::begin(World& world, Frame& frame, IVec2 output) {
    frame.clear();
    frame.width = output.x;
    frame.height = output.y;
    const QualityLevel quality = QualitySettings::of(world).effective();
    frame.resolutionScale = quality.resolutionScale;
    frame.antiAliasing = quality.antiAliasing;
    now_ = world.time().time;
    // Lets the first addCamera() of this frame place the shadow view anew.
    shadowViewSet_ = false;
    collect(world);
    frame.light = lightInfo(Light::main(), quality);
}

// One walk over the scene picks up everything drawable on active objects.
void FrameBuilder::collect(World& world) {
    // These lists hold raw pointers into the scene, good for this frame only, since objects may be
    // destroyed before the next.
    drawables_.clear();
    particleSystems_.clear();
    trails_.clear();
    cameras_.clear();
    world.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components()) {
            if (!c->isActiveAndEnabled()) continue;
            // Types are told apart by the address of their TypeInfo, which matches the exact type
            // and not one derived from it, and makes the static casts below valid.
            const TypeInfo& type = c->typeInfo();
            if (&type == &MeshRenderer::type()) {
                const auto* r = static_cast<const MeshRenderer*>(c.get());
                if (!r->mesh() || r->mesh()->submeshCount() == 0) continue;
                // The bounding sphere is moved to world space once here, and then tested against
                // every camera.
                const Mat4& m = o.transform().localToWorldMatrix();
                drawables_.push_back({r, m, Vec3(m * Vec4(r->mesh()->boundsCenter(), 1)),
                                      r->mesh()->boundsRadius() * maxScale(m), o.layer()});
            } else if (&type == &ParticleSystem::type()) {
                particleSystems_.push_back(static_cast<const ParticleSystem*>(c.get()));
            } else if (&type == &TrailRenderer::type()) {
                trails_.push_back(static_cast<const TrailRenderer*>(c.get()));
            } else if (&type == &Camera::type()) {
                cameras_.push_back(static_cast<Camera*>(c.get()));
            }
        }
    });
    // Cameras of equal depth keep the order of the scene walk, so their overlap doesn't change
    // from frame to frame.
    stableSortInPlace(cameras_.begin(), cameras_.end(),
                      [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
}

void FrameBuilder::addCamera(Frame& frame, const Camera& camera, FrameStats& stats) {
    ViewProjection vp = camera.viewProjection();
    CameraPass pass;
    pass.view = vp.view;
    pass.projection = vp.projection;
    pass.position = camera.transform().position();
    pass.clear = camera.clearFlags();
    pass.background = camera.backgroundColor();
    pass.depthTexture = camera.depthTexture();
    // Only the first camera of a frame does this; later ones draw with the same shadow map.
    if (!shadowViewSet_) setShadowView(frame, camera);

    cull(camera, vp.projection * vp.view, pass.position, stats);
    // The counts are differences in the size of the shared list. With 10 batches present, 4 opaque
    // and 2 blended ones give firstBatch 10, opaqueCount 4 and transparentCount 16 - 10 - 4 = 2.
    pass.firstBatch = uint32_t(frame.batches.size());
    emitOpaque(frame);
    pass.opaqueCount = uint32_t(frame.batches.size()) - pass.firstBatch;
    emitTransparent(frame);
    pass.transparentCount = uint32_t(frame.batches.size()) - pass.firstBatch - pass.opaqueCount;
    pass.firstEffect = uint32_t(frame.effects.size());
    addEffects(frame, camera, pass.position);
    pass.effectCount = uint32_t(frame.effects.size()) - pass.firstEffect;

    // The index is the place the camera pass is about to take, so this must come before the push
    // below.
    frame.passes.push_back({Pass::Kind::Camera, uint32_t(frame.cameras.size()), nullptr});
    frame.cameras.push_back(pass);
    ++stats.cameras;
}

void FrameBuilder::addBlit(Frame& frame, const Material& material) {
    // Just the address is kept, so the material must outlive the use of the frame.
    frame.passes.push_back({Pass::Kind::Blit, 0, &material});
}

void FrameBuilder::cull(const Camera& camera, const Mat4& viewProjection, Vec3 eye,
                        FrameStats& stats) {
    opaque_.clear();
    transparent_.clear();
    const Frustum frustum(viewProjection);
    const LayerMask mask = camera.cullingMask();
    for (uint32_t i = 0; i < drawables_.size(); ++i) {
        const Drawable& d = drawables_[i];
        // Objects on layers the camera leaves out are skipped without counting as culled; the
        // statistic covers those outside the view.
        if (!mask.contains(d.layer)) continue;
        if (!frustum.intersectsSphere(d.center, d.radius)) {
            ++stats.culled;
            continue;
        }
        const Mesh* mesh = d.renderer->mesh();
        const float distance = glm::distance(eye, d.center);
        // Sub-meshes are listed one by one, as an object may have both opaque and blended
        // materials. One without a material isn't drawn.
        for (int s = 0; s < mesh->submeshCount(); ++s) {
            const Material* m = d.renderer->materialFor(s);
            if (!m) continue;
            auto& list = m->transparent() ? transparent_ : opaque_;
            list.push_back({mesh, m, uint32_t(s), i, distance});
        }
    }
}

// Opaque items sorted so that equal (material, mesh, sub-mesh) run together: one instanced draw.
void FrameBuilder::emitOpaque(Frame& frame) {
    // The order of the pointers means nothing in itself; it only has to bring equal keys together.
    auto key = [](const DrawItem& a) { return std::tuple(a.material, a.mesh, a.submesh); };
    std::sort(opaque_.begin(), opaque_.end(),
              [&](const DrawItem& a, const DrawItem& b) { return key(a) < key(b); });
    for (size_t i = 0; i < opaque_.size();) {
        const DrawItem& first = opaque_[i];
        DrawBatch batch{first.mesh,
                        first.submesh,
                        first.material,
                        uint32_t(frame.instances.size()),
                        0,
                        drawables_[first.drawable].renderer->castShadows()};
        // Starts at the item `first` refers to, so each batch has at least one instance and the
        // outer loop always advances. Keys A, A, B give a batch of two and a batch of one, with
        // the matrices of each batch lying in a row.
        for (; i < opaque_.size() && key(opaque_[i]) == key(first); ++i) {
            frame.instances.push_back(drawables_[opaque_[i].drawable].matrix);
            ++batch.instanceCount;
        }
        frame.batches.push_back(batch);
    }
}

// Blended items back to front, one draw each so the order holds; at equal distances in the order
// they were listed (by drawable, then submesh).
void FrameBuilder::emitTransparent(Frame& frame) {
    // std::sort may swap equal items, and blended surfaces at the same distance would then
    // flicker; the drawable and sub-mesh numbers settle the tie.
    std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.distance != b.distance) return a.distance > b.distance;
        return std::pair(a.drawable, a.submesh) < std::pair(b.drawable, b.submesh);
    });
    for (const DrawItem& item : transparent_) {
        // The first instance is the index of the matrix pushed right after, so the two steps can't
        // be swapped.
        frame.batches.push_back(
            {item.mesh, item.submesh, item.material, uint32_t(frame.instances.size()), 1, false});
        frame.instances.push_back(drawables_[item.drawable].matrix);
    }
}

void FrameBuilder::addEffects(Frame& frame, const Camera& camera, Vec3 eye) {
    const LayerMask mask = camera.cullingMask();
    for (const ParticleSystem* ps : particleSystems_) {
        if (ps->particleCount() == 0 || !mask.contains(ps->gameObject().layer())) continue;
        const bool local = ps->simulationSpace() == SimulationSpace::Local;
        const Mat4& m = ps->transform().localToWorldMatrix();
        EffectDraw draw{EffectDraw::Kind::Particles, ps->material(),
                        uint32_t(frame.particles.size()), uint32_t(ps->particleCount())};
        for (const Particle& p : ps->particles()) {
            // Particles simulated in local space follow their object and are moved to the world
            // here; the others are stored in world space already. The matrix affects the position
            // only, not the size.
            const Vec3 world = local ? Vec3(m * Vec4(p.position, 1)) : p.position;
            frame.particles.push_back({world, ps->sizeAt(p), ps->colorAt(p)});
        }
        frame.effects.push_back(draw);
    }
    // A trail needs two points to have a segment.
    for (const TrailRenderer* trail : trails_)
        if (trail->points().size() >= 2 && mask.contains(trail->gameObject().layer()))
            addTrail(frame, *trail, eye);
}

// A strip facing the eye, two triangles per segment.
void FrameBuilder::addTrail(Frame& frame, const TrailRenderer& trail, Vec3 eye) {
    const auto& points = trail.points();
    EffectDraw draw{EffectDraw::Kind::Trail, trail.material(), uint32_t(frame.trailVertices.size()),
                    0};
    // Gives the two edge vertices at a point, half the width to either side, square to both the
    // segment and the line from the eye: a width of 0.4 puts them 0.2 away. Where the segment
    // points straight at the eye the cross product is zero, which a plain normalize would divide
    // by.
    auto edge = [&](size_t i, Vec3 along) {
        const float age = trail.ageFraction(points[i], now_);
        const Vec3 side = normalizeSafe(glm::cross(along, points[i].position - eye)) *
                          (trail.widthAt(age) * 0.5f);
        const Color c = trail.colorAt(age);
        return std::pair{TrailVertex{points[i].position - side, c},
                         TrailVertex{points[i].position + side, c}};
    };
    // Written as i + 1 < size because size - 1 would wrap around for an empty trail. Four points
    // make 3 segments and 18 vertices.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 along = points[i + 1].position - points[i].position;
        const auto [a0, a1] = edge(i, along);
        const auto [b0, b1] = edge(i + 1, along);
        // Two triangles, a0 a1 b1 and a0 b1 b0, sharing the diagonal from a0 to b1.
        for (const TrailVertex& v : {a0, a1, b1, a0, b1, b0}) frame.trailVertices.push_back(v);
    }
    draw.count = uint32_t(frame.trailVertices.size()) - draw.first;
    frame.effects.push_back(draw);
}

// An orthographic box along the light, centred a little ahead of the first camera.
void FrameBuilder::setShadowView(Frame& frame, const Camera& camera) {
    // Set even if the light casts no shadows, so later cameras don't try again.
    shadowViewSet_ = true;
    if (frame.light.shadows == ShadowMode::None) return;
    const Transform& t = camera.transform();
    Vec3 focus = t.position() + t.forward() * 12.0f;
    // A camera looking down is focused where its view meets the ground at y = 0: from height 10
    // with forward.y -0.5 that is 10 / 0.5 = 20 units ahead. Near level the distance would run
    // away (1000 units at -0.01), so the fixed 12 units serve there.
    if (t.forward().y < -0.1f)
        focus = t.position() + t.forward() * (t.position().y / -t.forward().y);
    const Vec3 dir = glm::normalize(frame.light.direction);
    // A light shining almost straight up or down is nearly parallel to the y axis, from which
    // lookAt can't derive a sideways direction, so z serves as up instead.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 view = glm::lookAtLH(focus - dir * (kShadowDepth * 0.5f), focus, up);
    const Mat4 projection =
        glm::orthoLH_NO(-kShadowHalfExtent, kShadowHalfExtent, -kShadowHalfExtent,
                        kShadowHalfExtent, 0.0f, kShadowDepth);
    frame.light.shadowViewProjection = projection * view;
}

}  // namespace platform::render
