#pragma once
// How a surface looks: a shader kind, the main colour, named float and colour properties, and a
// texture with its offset and scale by property name. Loaded as data, e.g.
//   {"type": "Material", "shader": "SeeThrough", "color": "#33CCFF80",
//    "texture": "Textures/Stripes.png", "properties": {"_RimPower": 2, "_RimColor": [0, 1, 1]}}
// A material changed through a renderer is that renderer's own instance (MeshRenderer).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/core/Math.h"

namespace platform::render {

enum class ShaderKind {
    Lit,          // flat shading, one directional light, ambient, shadows
    Unlit,        // the colour (and texture) as it is
    Transparent,  // lit, blended by alpha
    SeeThrough,   // blended, with a glowing rim towards the silhouette
    Grayscale,    // a full-screen copy into grey ("_Amount" 0..1)
    Particle,     // soft round billboards, blended
};

// A shader as a designer names it, so that code can make materials from it.
class Shader final : public DataAsset {
  public:
    PLATFORM_TYPE()
    Shader() = default;
    explicit Shader(ShaderKind kind) : kind_(kind) {}
    ShaderKind kind() const { return kind_; }

  private:
    ShaderKind kind_ = ShaderKind::Lit;
};

class Material final : public DataAsset {
  public:
    PLATFORM_TYPE()
    static constexpr std::string_view kMainTexture = "_MainTex";

    Material() = default;
    explicit Material(ShaderKind kind) : shader_(kind) {}
    explicit Material(const Shader& shader) : shader_(shader.kind()) {}
    // A copy with the same properties (the renderer's own instance).
    std::unique_ptr<Material> clone() const;

    ShaderKind shader() const { return shader_; }
    void setShader(ShaderKind kind) { shader_ = kind; }
    bool transparent() const;

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

    // Named properties; reading one that was never set gives the shader's default.
    float getFloat(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    bool hasFloat(std::string_view name) const;
    Color getColor(std::string_view name) const;
    void setColor(std::string_view name, Color c);

    // The texture file (relative to a resource root); empty for none.
    const std::string& texture() const { return texture_; }
    void setTexture(std::string path) { texture_ = std::move(path); }
    Vec2 textureOffset(std::string_view name = kMainTexture) const;
    void setTextureOffset(std::string_view name, Vec2 offset);
    Vec2 textureScale(std::string_view name = kMainTexture) const;
    void setTextureScale(std::string_view name, Vec2 scale);

    void loaded() override;

  private:
    struct FloatProperty {
        std::string name;
        float value;
    };
    struct ColorProperty {
        std::string name;
        Color value;
    };
    struct TextureSlot {
        std::string name;
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
    };
    TextureSlot& slot(std::string_view name);
    const TextureSlot* findSlot(std::string_view name) const;

    ShaderKind shader_ = ShaderKind::Lit;
    Color color_{};
    std::string texture_;
    Json properties_;  // as authored; read into the lists below once loaded
    std::vector<FloatProperty> floats_;
    std::vector<ColorProperty> colors_;
    std::vector<TextureSlot> textures_;
};

}  // namespace platform::render

template <>
struct platform::EnumNames<platform::render::ShaderKind> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 6> names{{{"Lit", 0},
                                                                                {"Unlit", 1},
                                                                                {"Transparent", 2},
                                                                                {"SeeThrough", 3},
                                                                                {"Grayscale", 4},
                                                                                {"Particle", 5}}};
};
