/*
 * Turns GLSL text into linked programs and manages the framebuffers and textures that are drawn
 * into or sampled. Shader sources go through compile(), which joins them with defines, and a
 * program keeps its id only if both stages compile and the link succeeds. Render targets and the
 * shadow map get their size from ensure(), or wrapWindow() for the window, before bind() uses it.
 * The work needs a current GL context, destructors included, and whatever ensure() or
 * makeTexture() builds is left bound.
 */
#include "platform/render/GlResources.h"

#include "platform/core/Log.h"
#include "platform/render/GlShaders.h"

namespace platform::render::gl {
namespace {

// The mode names and the program's own defines go right after the source's #version line.
GLuint compile(std::string_view name, GLenum stage, const char* source,
               std::string_view programDefines) {
    const GLuint shader = glCreateShader(stage);
    const std::string_view text(source);
    // npos + 1 wraps to 0, so a source without a newline goes in whole after the defines, with an
    // empty version.
    const size_t firstLine = text.find('\n') + 1;
    // programDefines must end in a newline, or the source line after #version would run into its
    // last #define. Both strings have names because parts borrows their characters until
    // glShaderSource has copied them.
    const std::string version(text.substr(0, firstLine)),
        defines = glsl::modeDefines() + std::string(programDefines);
    const char* parts[] = {version.c_str(), defines.c_str(), source + firstLine};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char message[2048] = {};
        glGetShaderInfoLog(shader, sizeof message, nullptr, message);
        logf("GL shader {} ({}) does not compile: {}", name,
             stage == GL_VERTEX_SHADER ? "vertex" : "fragment", message);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

}  // namespace platform::render::gl

// A new mode needs a line here as well as its enum value, or the shaders' #if tests cannot compare
// with its name.
std::string platform::render::glsl::modeDefines() {
    return fmt::format(
        "#define MESH_LIT {}\n#define MESH_UNLIT {}\n#define MESH_LIT_BLENDED {}\n"
        "#define MESH_SEE_THROUGH {}\n#define BLIT_COPY {}\n#define BLIT_GREY {}\n"
        "#define UI_COLOUR {}\n#define UI_IMAGE {}\n#define UI_TEXT {}\n",
        int(MeshMode::Lit), int(MeshMode::Unlit), int(MeshMode::LitBlended),
        int(MeshMode::SeeThrough), int(BlitMode::Copy), int(BlitMode::Grey), int(UiMode::Colour),
        int(UiMode::Image), int(UiMode::Text));
}

// Lit, radius 1 and textured give MESH_MODE 0, SHADOW_RADIUS 1 and MESH_TEXTURED 1, so
// litFraction() steps from -1 to 1 on both axes and averages 9 taps. The cast of textured matters:
// fmt prints a bool as a word, which #if does not take as a number.
std::string platform::render::glsl::meshDefines(MeshMode mode, int shadowRadius, bool textured) {
    return fmt::format("#define MESH_MODE {}\n#define SHADOW_RADIUS {}\n#define MESH_TEXTURED {}\n",
                       int(mode), shadowRadius, int(textured));
}

std::string platform::render::glsl::blitDefines(BlitMode mode) {
    return fmt::format("#define BLIT_MODE {}\n", int(mode));
}

// Text gives UI_MODE 2, which equals neither UI_COLOUR (0) nor UI_IMAGE (1), so kUiFragment takes
// its last branch.
std::string platform::render::glsl::uiDefines(UiMode mode) {
    return fmt::format("#define UI_MODE {}\n", int(mode));
}

namespace platform::render::gl {

Program::Program(std::string_view name, const char* vertex, const char* fragment,
                 std::string_view defines) {
    // Both stages compile even when the first fails, so one run logs the errors of both.
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertex, defines);
    const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment, defines);
    if (vs && fs) {
        id_ = glCreateProgram();
        glAttachShader(id_, vs);
        glAttachShader(id_, fs);
        glLinkProgram(id_);
        GLint ok = 0;
        glGetProgramiv(id_, GL_LINK_STATUS, &ok);
        if (!ok) {
            char message[2048] = {};
            glGetProgramInfoLog(id_, sizeof message, nullptr, message);
            logf("GL program {} does not link: {}", name, message);
            glDeleteProgram(id_);
            id_ = 0;
        }
    }
    // A linked program runs without its shader objects. While attached they are only marked here,
    // and go when the program is deleted.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
}

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

// A miss asks the driver once and stores the answer, -1 included. glUniform calls ignore that
// location, so a uniform the compiler dropped costs one lookup.
GLint Program::uniform(const char* name) {
    auto it = uniforms_.find(std::string_view(name));
    if (it == uniforms_.end()) it = uniforms_.emplace(name, glGetUniformLocation(id_, name)).first;
    return it->second;
}

// renderbuffers_ must still describe the old attachments here, since it picks the delete calls;
// ensure() and wrapWindow() change it only afterwards.
void Target::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (renderbuffers_) {
        glDeleteRenderbuffers(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
    } else {
        if (color_) glDeleteTextures(1, &color_);
        if (depth_) glDeleteTextures(1, &depth_);
    }
    fbo_ = color_ = depth_ = 0;
}

void Target::ensure(int width, int height, int samples) {
    // The size alone is not enough: after wrapWindow() it may match while fbo_ is 0 and there is
    // nothing to draw into.
    if (width == width_ && height == height_ && samples == samples_ && fbo_) return;
    release();
    width_ = width;
    height_ = height;
    samples_ = samples;
    renderbuffers_ = samples > 0;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (renderbuffers_) {
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                         height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    } else {
        // makeTexture() changes only the texture binding, so the attachment below still goes to
        // the framebuffer bound above.
        color_ = makeTexture(width, height, nullptr, false);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        glGenTextures(1, &depth_);
        glBindTexture(GL_TEXTURE_2D, depth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // The default minifying filter expects mipmaps; with a single level the texture would be
        // incomplete for sampling.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    }
    // A failure is only logged. The names stay, so another call with the same values returns early
    // and logs nothing.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        logf("GL: image buffer {} x {} ({} samples) is incomplete", width, height, samples);
}

// release() leaves fbo_ at 0, the name of the window's framebuffer, so bind() needs no special
// case.
void Target::wrapWindow(int width, int height) {
    release();
    width_ = width;
    height_ = height;
    samples_ = -1;  // a later ensure() makes attachments of its own
    renderbuffers_ = false;
}

void Target::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // The viewport is not stored in a framebuffer, so it has to be set at each switch.
    glViewport(0, 0, width_, height_);
}

ShadowMap::~ShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
}

// Unlike Target, this keeps its names and replaces only the storage, so an id from texture() stays
// good across sizes. Size 0 equals the initial size_ and builds nothing.
void ShadowMap::ensure(int size) {
    if (size == size_) return;
    size_ = size;
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    if (!texture_) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Sixteen bits part the light's 80 m of depth in steps of 1.2 mm, a hundredth of the smallest
    // bias the lookup allows, and a software renderer reads them with plain loads: it fetches
    // 32-bit texels with vector gathers, which are slow on today's processors.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // With radius 1 the soft taps reach 1.5 texels past a point at the border; clamping makes them
    // read the edge texel, not the far side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // There is no colour attachment to draw to or read from. The setting belongs to the
    // framebuffer, so bind() need not repeat it.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

void ShadowMap::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
}

// Null rgba reserves storage with undefined contents, as Target::ensure() wants. Otherwise it
// needs width * height * 4 bytes: a row of 3 pixels is 12, which fits GL's default row alignment
// of 4 without padding. The caller owns the id.
GLuint makeTexture(int width, int height, const void* rgba, bool repeat) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

}  // namespace platform::render::gl
