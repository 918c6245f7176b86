// The OpenGL 3.3 core backend. Every camera draws into an off-screen image at the quality's
// resolution scale (multisampled when asked); post effects copy that image through a material;
// the result is scaled into the output, and the interface is drawn over it. The output is the
// window's own framebuffer, so showing a frame copies nothing, unless frames are kept for
// screenshots: then it is an image of its own, drawn into the window at the end. At full
// resolution without multisampling the cameras draw into the output itself, which saves two
// full-screen copies a frame. Screenshots read the output.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/core/Log.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace platform::render {
namespace {

struct GpuSubmesh {
    uint32_t first = 0, count = 0;  // indices
    bool closed = false;            // see closedSurface()
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    uint64_t version = 0;
    std::vector<GpuSubmesh> submeshes;
};

// Whether every edge of the triangles is met once each way: a closed surface, whose faces turned
// from a viewer are always behind faces turned to it. Corners are compared by position rounded
// to a hundredth of a millimetre: flat meshes repeat a corner for every face, and a revolved
// seam meets itself only up to rounding.
bool closedSurface(const std::vector<Vec3>& positions, const std::vector<uint32_t>& triangles) {
    using Corner = std::array<int64_t, 3>;
    auto corner = [&](uint32_t i) {
        const Vec3 p = positions[i] * 1e5f;
        return Corner{std::llround(p.x), std::llround(p.y), std::llround(p.z)};
    };
    std::vector<std::pair<Corner, Corner>> edges;
    edges.reserve(triangles.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        for (size_t k = 0; k < 3; ++k)
            edges.emplace_back(corner(triangles[t + k]), corner(triangles[t + (k + 1) % 3]));
    std::vector<std::pair<Corner, Corner>> reversed;
    reversed.reserve(edges.size());
    for (const auto& [a, b] : edges) reversed.emplace_back(b, a);
    std::sort(edges.begin(), edges.end());
    std::sort(reversed.begin(), reversed.end());
    return !edges.empty() && edges == reversed;
}

// A dynamic vertex buffer that grows as needed.
struct StreamBuffer {
    GLuint id = 0;
    size_t capacity = 0;
    void upload(const void* data, size_t bytes) {
        if (!id) glGenBuffers(1, &id);
        glBindBuffer(GL_ARRAY_BUFFER, id);
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
    }
};

void setUniform(gl::Program& p, const char* name, const Mat4& m) {
    glUniformMatrix4fv(p.uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}
void setUniform(gl::Program& p, const char* name, Vec3 v) {
    glUniform3f(p.uniform(name), v.x, v.y, v.z);
}
void setUniform(gl::Program& p, const char* name, Color c) {
    glUniform4f(p.uniform(name), c.r, c.g, c.b, c.a);
}
void setUniform(gl::Program& p, const char* name, float v) {
    glUniform1f(p.uniform(name), v);
}
void setUniform(gl::Program& p, const char* name, int v) {
    glUniform1i(p.uniform(name), v);
}

Vec3 rgb(Color c, float scale = 1) {
    return Vec3(c.r, c.g, c.b) * scale;
}

// Mesa's software rasteriser, which records a frame in passes that its threads draw later.
bool softwareRasteriser() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name && std::strstr(name, "llvmpipe");
}

class GlRenderer final : public Renderer {
  public:
    explicit GlRenderer(Window& window)
        : window_(window),
          waitForShadowMap_(softwareRasteriser()),
          shadow_("shadow", glsl::kShadowVertex, glsl::kEmptyFragment),
          particle_("particle", glsl::kParticleVertex, glsl::kParticleFragment),
          trail_("trail", glsl::kTrailVertex, glsl::kTrailFragment),
          blitCopy_("blit", glsl::kBlitVertex, glsl::kBlitFragment,
                    glsl::blitDefines(glsl::BlitMode::Copy)),
          blitGrey_("grey blit", glsl::kBlitVertex, glsl::kBlitFragment,
                    glsl::blitDefines(glsl::BlitMode::Grey)),
          uiPrograms_{gl::Program("ui colour", glsl::kUiVertex, glsl::kUiFragment,
                                  glsl::uiDefines(glsl::UiMode::Colour)),
                      gl::Program("ui image", glsl::kUiVertex, glsl::kUiFragment,
                                  glsl::uiDefines(glsl::UiMode::Image)),
                      gl::Program("ui text", glsl::kUiVertex, glsl::kUiFragment,
                                  glsl::uiDefines(glsl::UiMode::Text))} {
        const uint8_t white[4] = {255, 255, 255, 255};
        white_ = gl::makeTexture(1, 1, white, true);
        glGenVertexArrays(1, &emptyVao_);
        makeQuadCorners();
        meshProgram(glsl::MeshMode::Lit, 0, false);
    }
    ~GlRenderer() override;

    bool valid() const {
        return meshProgram(glsl::MeshMode::Lit, 0, false).valid() && shadow_.valid() &&
               particle_.valid() && trail_.valid() && blitCopy_.valid() && blitGrey_.valid() &&
               std::all_of(uiPrograms_.begin(), uiPrograms_.end(),
                           [](const gl::Program& p) { return p.valid(); });
    }

    TextureId createTexture(int width, int height, const uint8_t* rgba) override;
    void destroyTexture(TextureId id) override;
    bool screenshot(const std::filesystem::path& file) override;
    void keepFrameImages(bool keep) override { keepFrames_ = keep; }
    IVec2 outputSize() const override { return window_.drawableSize(); }
    int refreshRate() const override { return window_.refreshRate(); }

  protected:
    void execute(const Frame& frame) override;

  private:
    void makeQuadCorners();
    void prepareTargets(const Frame& frame);
    void drawShadowMap(const Frame& frame);
    void drawCamera(const Frame& frame, const CameraPass& pass);
    void drawBatches(const Frame& frame, const CameraPass& pass, uint32_t first, uint32_t count);
    gl::Program& meshProgram(const Material& material);
    gl::Program& meshProgram(glsl::MeshMode mode, int shadowRadius, bool textured) const;
    void drawInstanced(const DrawBatch& batch, const GpuMesh& mesh);
    void drawEffects(const Frame& frame, const CameraPass& pass);
    void blitThrough(const Material& material);
    void drawUi(const UiDrawList& ui);
    void useUiProgram(const UiBatch& batch, GLuint texture);
    void compose();
    void drawImage(GLuint texture, IVec2 size);
    void present();
    void bindMeshUniforms(gl::Program& program, const Frame& frame, const CameraPass& pass);
    void applyMaterial(gl::Program& program, const Material& material);
    void bindInstances(uint32_t first);
    GpuMesh& gpuMesh(const Mesh& mesh);
    void releaseGoneMeshes();
    GLuint materialTexture(const Material& material);
    GLuint uiTexture(TextureId id) const;

    Window& window_;
    const bool waitForShadowMap_;  // see drawShadowMap()
    gl::Program shadow_, particle_, trail_, blitCopy_, blitGrey_;
    std::array<gl::Program, 3> uiPrograms_;  // by glsl::UiMode
    gl::Program* uiInUse_ = nullptr;         // in this interface pass, with its uniforms set
    // The mesh programs by mode, shadow kind and texture, made when first drawn with. The one
    // the default quality draws most with (lit, hard shadows, plain) is made at once and tells
    // whether the mesh shaders compile here at all.
    mutable std::array<std::unique_ptr<gl::Program>, 24> meshPrograms_;
    gl::Program* meshInUse_ = nullptr;         // in this camera pass, with its uniforms set
    gl::Target scene_, copy_, kept_, screen_;  // screen_: the window's framebuffer
    gl::Target* output_ = &screen_;            // kept_ when frames are kept, else screen_
    gl::Target* image_ = &screen_;  // what the cameras draw into: scene_, or the output itself
    bool keepFrames_ = false;
    uint64_t shownBeforeDraw_ = 0;  // the window's count of shown frames when the last was drawn
    gl::ShadowMap shadowMap_;
    bool shadowsDrawn_ = false;
    int shadowRadius_ = -1;
    GLuint white_ = 0, emptyVao_ = 0, quadVao_ = 0, quadVbo_ = 0, particleVao_ = 0, trailVao_ = 0,
           uiVao_ = 0;
    StreamBuffer instances_, particles_, trails_, uiVertices_;
    GLuint uiIndices_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::string, GLuint> materialTextures_;
    std::unordered_map<TextureId, GLuint> uiTextures_;
    TextureId lastTexture_ = 0;
};

void release(const GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
}

GlRenderer::~GlRenderer() {
    for (auto& [id, m] : meshes_) release(m);
    for (auto& [path, t] : materialTextures_) glDeleteTextures(1, &t);
    for (auto& [id, t] : uiTextures_) glDeleteTextures(1, &t);
    for (GLuint b :
         {quadVbo_, instances_.id, particles_.id, trails_.id, uiVertices_.id, uiIndices_})
        if (b) glDeleteBuffers(1, &b);
    for (GLuint v : {emptyVao_, quadVao_, particleVao_, trailVao_, uiVao_})
        if (v) glDeleteVertexArrays(1, &v);
    glDeleteTextures(1, &white_);
}

// The corners of a billboard, shared by all particles; per-particle data comes instanced.
void GlRenderer::makeQuadCorners() {
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                             -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &quadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
}

TextureId GlRenderer::createTexture(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) {
        logf("createTexture: bad image {} x {}{}", width, height, rgba ? "" : " without pixels");
        return 0;
    }
    uiTextures_[++lastTexture_] = gl::makeTexture(width, height, rgba, false);
    return lastTexture_;
}

void GlRenderer::destroyTexture(TextureId id) {
    auto it = uiTextures_.find(id);
    if (it == uiTextures_.end()) return;
    glDeleteTextures(1, &it->second);
    uiTextures_.erase(it);
}

GLuint GlRenderer::uiTexture(TextureId id) const {
    auto it = uiTextures_.find(id);
    return it == uiTextures_.end() ? white_ : it->second;
}

// The picture as the window shows it: opaque, whatever alpha blending left in an image.
bool GlRenderer::screenshot(const std::filesystem::path& file) {
    const int w = output_->width(), h = output_->height();
    if (w == 0) {
        logf("Screenshot {}: nothing drawn yet", file.string());
        return false;
    }
    // Once shown, a frame drawn straight into the window is gone from its back buffer.
    if (output_ == &screen_ && window_.framesShown() != shownBeforeDraw_) {
        logf("Screenshot {}: the frame was shown already (frames are not kept)", file.string());
        return false;
    }
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, output_->framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());  // the one form GLES reads
    for (size_t alpha = 3; alpha < pixels.size(); alpha += 4) pixels[alpha] = 255;
    // GL's rows run bottom-up; a PNG's top-down.
    const int stride = w * 4;
    if (!stbi_write_png(file.string().c_str(), w, h, 4, pixels.data() + size_t(stride) * (h - 1),
                        -stride)) {
        logf("Screenshot {}: cannot write the file", file.string());
        return false;
    }
    return true;
}

void GlRenderer::prepareTargets(const Frame& frame) {
    const int w = std::max(1, int(float(frame.width) * frame.resolutionScale));
    const int h = std::max(1, int(float(frame.height) * frame.resolutionScale));
    const int outputWidth = std::max(1, frame.width), outputHeight = std::max(1, frame.height);
    if (keepFrames_)
        kept_.ensure(outputWidth, outputHeight, 0);
    else
        screen_.wrapWindow(outputWidth, outputHeight);
    output_ = keepFrames_ ? &kept_ : &screen_;
    const bool direct = w == outputWidth && h == outputHeight && frame.antiAliasing == 0;
    image_ = direct ? output_ : &scene_;
    if (!direct) scene_.ensure(w, h, frame.antiAliasing);
    copy_.ensure(w, h, 0);
}

void GlRenderer::execute(const Frame& frame) {
    releaseGoneMeshes();
    prepareTargets(frame);
    instances_.upload(frame.instances.data(), frame.instances.size() * sizeof(Mat4));
    drawShadowMap(frame);
    image_->bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Pass& pass : frame.passes) {
        if (pass.kind == Pass::Kind::Camera)
            drawCamera(frame, frame.cameras[pass.camera]);
        else
            blitThrough(*pass.blit);
    }
    compose();
    for (const UiDrawList* list : {frame.ui, frame.overlay})
        if (list) drawUi(*list);
    present();
    shownBeforeDraw_ = window_.framesShown();
}

void GlRenderer::drawShadowMap(const Frame& frame) {
    shadowsDrawn_ = false;
    shadowRadius_ = frame.light.shadows == ShadowMode::None   ? -1
                    : frame.light.shadows == ShadowMode::Hard ? 0
                                                              : 1;
    if (shadowRadius_ < 0 || frame.cameras.empty()) return;
    shadowMap_.ensure(frame.light.shadowResolution);
    shadowMap_.bind();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    shadow_.use();
    setUniform(shadow_, "uShadowViewProjection", frame.light.shadowViewProjection);
    const CameraPass& first = frame.cameras.front();
    for (uint32_t i = 0; i < first.opaqueCount; ++i) {
        const DrawBatch& b = frame.batches[first.firstBatch + i];
        if (!b.castShadows) continue;
        // A closed surface's faces turned from the light lie behind its faces turned to it, and
        // the map keeps the nearest; thin parts (planes, quads) cast from both sides.
        const GpuMesh& mesh = gpuMesh(*b.mesh);
        if (mesh.submeshes[b.submesh].closed)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        drawInstanced(b, mesh);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The software rasteriser ends the pass it is recording at a draw that reads a texture an
    // earlier pass has yet to finish. The camera's clear, recorded before its first draw reads
    // the map, would then clear the whole image in a pass of its own and leave every tile to be
    // fetched back from memory for the drawing; with the map done first, each tile is cleared
    // and drawn while it is in the cache. A GPU keeps its own order and needs no wait.
    if (waitForShadowMap_) glFinish();
    shadowsDrawn_ = true;
}

void GlRenderer::drawCamera(const Frame& frame, const CameraPass& pass) {
    image_->bind();
    if (pass.clear == ClearFlags::Color) {
        glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (pass.clear == ClearFlags::Depth) {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);  // an overlay camera redraws objects at the depth they already have
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    meshInUse_ = nullptr;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawBatches(frame, pass, pass.firstBatch, pass.opaqueCount);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBatches(frame, pass, pass.firstBatch + pass.opaqueCount, pass.transparentCount);
    drawEffects(frame, pass);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // A single-sampled image keeps its depth in a texture already; multisampled depth is resolved
    // into the copy.
    if (pass.depthTexture && image_->multisampled()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy_.framebuffer());
        glBlitFramebuffer(0, 0, scene_.width(), scene_.height(), 0, 0, copy_.width(),
                          copy_.height(), GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
}

void GlRenderer::bindMeshUniforms(gl::Program& program, const Frame& frame,
                                  const CameraPass& pass) {
    const LightInfo& light = frame.light;
    setUniform(program, "uViewProjection", pass.projection * pass.view);
    setUniform(program, "uShadowViewProjection", light.shadowViewProjection);
    setUniform(program, "uEye", pass.position);
    setUniform(program, "uLightDirection", normalizeSafe(light.direction));
    setUniform(program, "uLightColor", rgb(light.color, light.intensity));
    setUniform(program, "uAmbient", rgb(light.ambient));
    setUniform(program, "uShadowStrength", light.shadowStrength);
    setUniform(program, "uTexture", 0);
    setUniform(program, "uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowsDrawn_ ? shadowMap_.texture() : white_);
    glActiveTexture(GL_TEXTURE0);
}

glsl::MeshMode meshMode(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Unlit:
        case ShaderKind::Particle:
        case ShaderKind::Grayscale:
            return glsl::MeshMode::Unlit;
        case ShaderKind::Transparent:
            return glsl::MeshMode::LitBlended;
        case ShaderKind::SeeThrough:
            return glsl::MeshMode::SeeThrough;
        case ShaderKind::Lit:
            break;
    }
    return glsl::MeshMode::Lit;
}

// Lit modes differ by the shadows drawn this frame; the others take none. A material without a
// texture samples none.
gl::Program& GlRenderer::meshProgram(const Material& material) {
    const glsl::MeshMode mode = meshMode(material.shader());
    const bool lit = mode == glsl::MeshMode::Lit || mode == glsl::MeshMode::LitBlended;
    const int radius = lit && shadowsDrawn_ ? shadowRadius_ : -1;
    return meshProgram(mode, radius, !material.texture().empty());
}

gl::Program& GlRenderer::meshProgram(glsl::MeshMode mode, int shadowRadius, bool textured) const {
    auto& program =
        meshPrograms_[size_t(mode) * 6 + size_t(shadowRadius + 1) * 2 + size_t(textured)];
    if (!program)
        program = std::make_unique<gl::Program>("mesh", glsl::kMeshVertex, glsl::kMeshFragment,
                                                glsl::meshDefines(mode, shadowRadius, textured));
    return *program;
}

void GlRenderer::applyMaterial(gl::Program& program, const Material& m) {
    setUniform(program, "uColor", m.color());
    const Vec2 scale = m.textureScale(), offset = m.textureOffset();
    glUniform4f(program.uniform("uUvTransform"), scale.x, scale.y, offset.x, offset.y);
    setUniform(program, "uRimColor", m.getColor("_RimColor"));
    setUniform(program, "uRimPower", m.getFloat("_RimPower"));
    setUniform(program, "uRimIntensity", m.getFloat("_RimIntensity"));
    glBindTexture(GL_TEXTURE_2D, materialTexture(m));
}

void GlRenderer::bindInstances(uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instances_.id);
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(3 + column);
        glVertexAttribPointer(
            3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
            reinterpret_cast<const void*>(first * sizeof(Mat4) + column * sizeof(Vec4)));
        glVertexAttribDivisor(3 + column, 1);
    }
}

void GlRenderer::drawInstanced(const DrawBatch& b, const GpuMesh& m) {
    glBindVertexArray(m.vao);
    bindInstances(b.firstInstance);
    const GpuSubmesh& s = m.submeshes[b.submesh];
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(s.count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(uintptr_t(s.first) * 4),
                            GLsizei(b.instanceCount));
}

void GlRenderer::drawBatches(const Frame& frame, const CameraPass& pass, uint32_t first,
                             uint32_t count) {
    const Material* current = nullptr;
    for (uint32_t i = first; i < first + count; ++i) {
        const DrawBatch& b = frame.batches[i];
        gl::Program& program = meshProgram(*b.material);
        if (&program != meshInUse_) {
            program.use();
            bindMeshUniforms(program, frame, pass);
            meshInUse_ = &program;
            current = nullptr;
        }
        if (b.material != current) applyMaterial(program, *(current = b.material));
        drawInstanced(b, gpuMesh(*b.mesh));
    }
}

void GlRenderer::drawEffects(const Frame& frame, const CameraPass& pass) {
    if (pass.effectCount == 0) return;
    glDisable(GL_CULL_FACE);
    particles_.upload(frame.particles.data(), frame.particles.size() * sizeof(ParticleVertex));
    trails_.upload(frame.trailVertices.data(), frame.trailVertices.size() * sizeof(TrailVertex));
    for (uint32_t i = pass.firstEffect; i < pass.firstEffect + pass.effectCount; ++i) {
        const EffectDraw& e = frame.effects[i];
        const Color tint = e.material ? e.material->color() : Color{};
        if (e.kind == EffectDraw::Kind::Particles) {
            particle_.use();
            setUniform(particle_, "uView", pass.view);
            setUniform(particle_, "uProjection", pass.projection);
            setUniform(particle_, "uColor", tint);
            glBindVertexArray(particleVao_);
            glBindBuffer(GL_ARRAY_BUFFER, particles_.id);
            const auto base = uintptr_t(e.first) * sizeof(ParticleVertex);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                                  reinterpret_cast<const void*>(base));
            glVertexAttribDivisor(1, 1);
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(
                2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                reinterpret_cast<const void*>(base + offsetof(ParticleVertex, color)));
            glVertexAttribDivisor(2, 1);
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(e.count));
        } else {
            trail_.use();
            setUniform(trail_, "uViewProjection", pass.projection * pass.view);
            setUniform(trail_, "uColor", tint);
            if (!trailVao_) glGenVertexArrays(1, &trailVao_);
            glBindVertexArray(trailVao_);
            glBindBuffer(GL_ARRAY_BUFFER, trails_.id);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                                  reinterpret_cast<const void*>(offsetof(TrailVertex, color)));
            glDrawArrays(GL_TRIANGLES, GLint(e.first), GLsizei(e.count));
        }
    }
    meshInUse_ = nullptr;
}

// The image so far goes to the copy, then comes back through the material.
void GlRenderer::blitThrough(const Material& material) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, image_->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy_.framebuffer());
    glBlitFramebuffer(0, 0, image_->width(), image_->height(), 0, 0, copy_.width(), copy_.height(),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    image_->bind();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    gl::Program& blit = material.shader() == ShaderKind::Grayscale ? blitGrey_ : blitCopy_;
    blit.use();
    setUniform(blit, "uImage", 0);
    setUniform(blit, "uAmount", material.getFloat("_Amount"));
    setUniform(blit, "uColor", material.color());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, copy_.colorTexture());
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

// The 3D image, resolved when multisampled and scaled to the output size.
void GlRenderer::compose() {
    if (image_ == output_) return;
    const gl::Target* resolved = &scene_;
    if (scene_.multisampled()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy_.framebuffer());
        glBlitFramebuffer(0, 0, scene_.width(), scene_.height(), 0, 0, copy_.width(),
                          copy_.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        resolved = &copy_;
    }
    output_->bind();
    drawImage(resolved->colorTexture(), {output_->width(), output_->height()});
}

// A texture drawn over the whole bound framebuffer, filtered. This is a draw with our own
// program rather than a framebuffer blit: software GL builds a shader of its own for each kind
// of blit the first time it is used, which costs a start tens of milliseconds.
void GlRenderer::drawImage(GLuint texture, IVec2 size) {
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    blitCopy_.use();
    setUniform(blitCopy_, "uImage", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
}

// A kept output image goes into the window, to be shown.
void GlRenderer::present() {
    if (output_ != &kept_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drawImage(kept_.colorTexture(), outputSize());
}

void GlRenderer::drawUi(const UiDrawList& ui) {
    if (ui.indices.empty()) return;
    output_->bind();
    if (!uiVao_) {
        glGenVertexArrays(1, &uiVao_);
        glGenBuffers(1, &uiIndices_);
    }
    glBindVertexArray(uiVao_);
    uiVertices_.upload(ui.vertices.data(), ui.vertices.size() * sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ui.indices.size() * 4), ui.indices.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    uiInUse_ = nullptr;
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : ui.batches) {
        if (b.clip.width > 0) {
            glEnable(GL_SCISSOR_TEST);
            // Scissor boxes count from the bottom-left.
            glScissor(GLint(b.clip.x), GLint(float(output_->height()) - b.clip.y - b.clip.height),
                      GLsizei(b.clip.width), GLsizei(b.clip.height));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        const GLuint texture = b.material ? materialTexture(*b.material) : uiTexture(b.texture);
        useUiProgram(b, texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(uintptr_t(b.firstIndex) * 4));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Plain white needs no sampling: most of an interface is flat colour.
void GlRenderer::useUiProgram(const UiBatch& batch, GLuint texture) {
    const glsl::UiMode mode = batch.distanceField ? glsl::UiMode::Text
                              : texture == white_ ? glsl::UiMode::Colour
                                                  : glsl::UiMode::Image;
    gl::Program& program = uiPrograms_[size_t(mode)];
    if (&program == uiInUse_) return;
    program.use();
    glUniform2f(program.uniform("uViewport"), float(output_->width()), float(output_->height()));
    setUniform(program, "uTexture", 0);
    uiInUse_ = &program;
}

// A mesh's GPU copy goes with the mesh: its id stops resolving when the mesh is destroyed.
void GlRenderer::releaseGoneMeshes() {
    std::erase_if(meshes_, [](auto& entry) {
        if (Object::find(ObjectId::unpack(entry.first))) return false;
        release(entry.second);
        return true;
    });
}

GpuMesh& GlRenderer::gpuMesh(const Mesh& mesh) {
    GpuMesh& m = meshes_[mesh.id().packed()];
    if (m.vao && m.version == mesh.version()) return m;
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
    }
    m.version = mesh.version();
    // Interleaved position, normal, uv.
    std::vector<float> vertices;
    vertices.reserve(mesh.vertices().size() * 8);
    for (size_t i = 0; i < mesh.vertices().size(); ++i) {
        const Vec3 &p = mesh.vertices()[i], &n = mesh.normals()[i];
        const Vec2& uv = mesh.uvs()[i];
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    std::vector<uint32_t> indices;
    m.submeshes.clear();
    for (const auto& s : mesh.submeshes()) {
        m.submeshes.push_back(
            {uint32_t(indices.size()), uint32_t(s.size()), closedSurface(mesh.vertices(), s)});
        indices.insert(indices.end(), s.begin(), s.end());
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * 4), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 8 * 4;
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, a == 2 ? 2 : 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(uintptr_t(a) * 12));
    }
    return m;
}

// A material's texture, uploaded the first time it is drawn; white when it cannot be read.
GLuint GlRenderer::materialTexture(const Material& material) {
    const std::string& file = material.texture();
    if (file.empty()) return white_;
    auto [it, inserted] = materialTextures_.emplace(file, white_);
    if (inserted)
        if (auto pixels = image(file))
            it->second = gl::makeTexture(pixels->width, pixels->height, pixels->rgba.data(), true);
    return it->second;
}

}  // namespace

std::unique_ptr<Renderer> makeGlRenderer(Window& window) {
    auto renderer = std::make_unique<GlRenderer>(window);
    if (!renderer->valid()) {
        logf("GL renderer: shaders failed to build on {}",
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        return nullptr;
    }
    return renderer;
}

}  // namespace platform::render
