#pragma once
// Small owners of GL objects for the GL backend (internal to it).
#include <epoxy/gl.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::render::gl {

class Program {
  public:
    // Compiles and links with `defines` (lines of #define) before the sources; logs the driver's
    // message and stays invalid on failure.
    Program(std::string_view name, const char* vertex, const char* fragment,
            std::string_view defines = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    bool valid() const { return id_ != 0; }
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name);

  private:
    // Looked up by a name's characters, so asking for a location builds no string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> uniforms_;
};

// A framebuffer with a colour and a depth attachment: textures, or multisampled renderbuffers.
class Target {
  public:
    ~Target() { release(); }
    // Re-creates the attachments when the size or sample count changed.
    void ensure(int width, int height, int samples);
    // Stands for the window's own framebuffer (0) at this size; owns nothing.
    void wrapWindow(int width, int height);
    void bind() const;
    GLuint framebuffer() const { return fbo_; }
    GLuint colorTexture() const { return color_; }
    GLuint depthTexture() const { return depth_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool multisampled() const { return renderbuffers_; }

  private:
    void release();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    bool renderbuffers_ = false;
    int width_ = 0, height_ = 0, samples_ = -1;
};

// A depth-only framebuffer for the light's view.
class ShadowMap {
  public:
    ~ShadowMap();
    void ensure(int size);
    void bind() const;
    GLuint texture() const { return texture_; }
    int size() const { return size_; }

  private:
    GLuint fbo_ = 0, texture_ = 0;
    int size_ = 0;
};

GLuint makeTexture(int width, int height, const void* rgba, bool repeat);

}  // namespace platform::render::gl
