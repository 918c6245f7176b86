/*
 * Holds a material's shader kind, colour, texture and named extra properties, and registers the
 * fields that data files fill. Values from a file first land in properties_ as JSON; loaded() then
 * sorts them into the same named lists that the setters write to. Getters search those lists and
 * fall back to a default, so reading a name never adds it.
 */
#include "platform/render/Material.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform::render {
namespace {

// What the shaders use when a property was never set.
float defaultFloat(std::string_view name) {
    if (name == "_RimPower") return 2.0f;
    if (name == "_RimIntensity" || name == "_Amount" || name == "_ShadowStrength") return 1.0f;
    return 0.0f;
}

// A linear search by exact name; null means the name was never stored. The setters rely on it to
// overwrite an entry, which keeps each name single in its list.
template <class List>
auto* findNamed(List& list, std::string_view name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.name == name; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

const TypeInfo& Shader::type() {
    static const TypeInfo info =
        makeType<Shader, DataAsset>("Shader", {field("kind", &Shader::kind_)});
    return info;
}

const TypeInfo& Material::type() {
    static const TypeInfo info = makeType<Material, DataAsset>(
        "Material",
        {field("shader", &Material::shader_), field("color", &Material::color_),
         field("texture", &Material::texture_), field("properties", &Material::properties_)});
    return info;
}

// properties_ is not copied, so clone after loaded() has moved its values into the lists. The
// suffix is added each time: a clone of a clone ends in "(Instance) (Instance)".
std::unique_ptr<Material> Material::clone() const {
    auto copy = std::make_unique<Material>(shader_);
    copy->setResourcePath(resourcePath() + " (Instance)");
    copy->color_ = color_;
    copy->texture_ = texture_;
    copy->floats_ = floats_;
    copy->colors_ = colors_;
    copy->textures_ = textures_;
    return copy;
}

// A kind not named here counts as not transparent, so a new blended kind has to be added.
bool Material::transparent() const {
    return shader_ == ShaderKind::Transparent || shader_ == ShaderKind::SeeThrough ||
           shader_ == ShaderKind::Particle;
}

float Material::getFloat(std::string_view name) const {
    const auto* p = findNamed(floats_, name);
    return p ? p->value : defaultFloat(name);
}
void Material::setFloat(std::string_view name, float value) {
    if (auto* p = findNamed(floats_, name))
        p->value = value;
    else
        floats_.push_back({std::string(name), value});
}
// Tells a stored value from a default: with "_RimPower" unset, getFloat() gives 2 but this gives
// false.
bool Material::hasFloat(std::string_view name) const {
    return findNamed(floats_, name) != nullptr;
}

Color Material::getColor(std::string_view name) const {
    const auto* p = findNamed(colors_, name);
    return p ? p->value : Color{};
}
void Material::setColor(std::string_view name, Color c) {
    if (auto* p = findNamed(colors_, name))
        p->value = c;
    else
        colors_.push_back({std::string(name), c});
}

// Adds the slot when it is missing, so only setters use it; const readers go through findSlot().
Material::TextureSlot& Material::slot(std::string_view name) {
    if (auto* s = findNamed(textures_, name)) return *s;
    return textures_.emplace_back(TextureSlot{std::string(name)});
}
const Material::TextureSlot* Material::findSlot(std::string_view name) const {
    return findNamed(textures_, name);
}
Vec2 Material::textureOffset(std::string_view name) const {
    const auto* s = findSlot(name);
    return s ? s->offset : Vec2(0);
}
void Material::setTextureOffset(std::string_view name, Vec2 offset) {
    slot(name).offset = offset;
}
// Scale 1 and offset 0 are the neutral pair for a name without a slot: multiplying and adding them
// leaves a coordinate as it was.
Vec2 Material::textureScale(std::string_view name) const {
    const auto* s = findSlot(name);
    return s ? s->scale : Vec2(1);
}
void Material::setTextureScale(std::string_view name, Vec2 scale) {
    slot(name).scale = scale;
}

// Numbers become float properties, colours (a list or "#hex") colour properties.
void Material::loaded() {
    if (properties_.is_null()) return;
    if (!properties_.is_object()) {
        logf("{}: properties: expected an object of named values", resourcePath());
        return;
    }
    for (const auto& [name, value] : properties_.items()) {
        if (value.is_number()) {
            setFloat(name, value.get<float>());
            continue;
        }
        // Each value gets a context of its own, so one bad colour is skipped without spoiling the
        // next. The pushes give its messages the path to the property.
        LoadContext ctx(resourcePath());
        ctx.push("properties");
        ctx.push(name);
        Color c{};
        FieldTraits<Color>::read(c, value, ctx);
        if (!ctx.hadProblems()) setColor(name, c);
    }
    // The lists now hold the values, and a second call returns at once instead of overwriting
    // later changes.
    properties_ = nullptr;
}

}  // namespace platform::render
