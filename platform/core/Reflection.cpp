/*
 * Moves values between JSON and objects by walking type tables, and finds those tables by name. A
 * load goes from readFields to a field's accessor, which calls a FieldTraits reader here or in the
 * header; that reader converts the JSON or reports to the LoadContext, whose key stack says where
 * in the document it stands. References take a detour through resolveObject or resolveAsset and
 * are then checked against the expected type. The type registry and the asset resolver are
 * process-wide state, so types must be added before they are looked up and a resolver set before
 * an asset reference is read.
 */
#include "platform/core/Reflection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

// ---- TypeInfo and the registry ----

TypeInfo::TypeInfo(std::string name, const TypeInfo* base, Factory factory,
                   std::vector<FieldInfo> fields, std::vector<MethodInfo> methods)
    : name_(std::move(name)),
      base_(base),
      factory_(factory),
      fields_(std::move(fields)),
      methods_(std::move(methods)) {}

// Types are compared by address, so this holds only while each type has a single TypeInfo, as the
// function-local static in type() gives. A type counts as its own kind.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

// Recursion puts the root class's fields first and this type's own last. The pointers lead into
// the tables of the TypeInfos themselves, so they last only as long as those do.
std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const FieldInfo*> out;
    if (base_) out = base_->allFields();
    for (const auto& f : fields_) out.push_back(&f);
    return out;
}

// Searches from the most derived type upward, so a field hides a base field of the same name.
// writeFields agrees: it visits the derived field last, and that value overwrites the base one
// under the shared key.
const FieldInfo* TypeInfo::field(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const auto& f : t->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const auto& m : t->methods_)
            if (m.name == name) return &m;
    return nullptr;
}

namespace {
// Being a function-local static, the map is built on first use, so a type may register during
// static initialisation. std::less<> lets find() search by string_view without building a string.
std::map<std::string, const TypeInfo*, std::less<>>& registry() {
    static std::map<std::string, const TypeInfo*, std::less<>> r;
    return r;
}
std::function<Object*(std::string_view, const TypeInfo&)>& assetResolver() {
    static std::function<Object*(std::string_view, const TypeInfo&)> r;
    return r;
}
}  // namespace

// Keeps the address, not a copy, so the info must outlive every lookup. Adding a second type under
// the same name replaces the first.
void TypeRegistry::add(const TypeInfo& info) {
    registry()[info.name()] = &info;
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

// Replaces any earlier resolver. An empty function is accepted and makes later asset references
// report that there are no resources.
void setAssetResolver(std::function<Object*(std::string_view, const TypeInfo&)> resolver) {
    assetResolver() = std::move(resolver);
}

// ---- Contexts ----

std::string LoadContext::jsonPath() const {
    std::string p = "$";
    for (const auto& k : path_) {
        if (k.empty() || k == ".")
            p += "[\"" + k + "\"]";  // e.g. the instance's own entry in its overrides
        else if (std::isdigit(static_cast<unsigned char>(k[0])))
            p += "[" + k + "]";
        else
            p += "." + k;
    }
    return p;
}

// The count matters beyond the log: invokeMember compares it before and after reading arguments
// and refuses the call if it rose. A warning leaves it alone, so a call still runs with null for a
// scene path that finds nothing.
void LoadContext::problem(std::string_view what) {
    ++problems_;
    logf("{}: {}: {}", file_.empty() ? std::string("<input>") : file_, jsonPath(), what);
}

void LoadContext::warning(std::string_view what) const {
    logf("{}: {}: warning: {}", file_.empty() ? std::string("<input>") : file_, jsonPath(), what);
}

namespace {
// A component of `expected` type on `o` when one is asked for, else the object itself.
Object* asExpected(GameObject* o, const TypeInfo& expected) {
    if (!o) return nullptr;
    // True when GameObject itself or one of its bases is wanted; any other type is looked for
    // among the object's components.
    if (GameObject::type().isA(expected)) return o;
    return o->getComponent(expected);
}
}  // namespace

Object* LoadContext::resolveObject(const Json& j, const TypeInfo& expected) {
    if (j.is_null()) return nullptr;
    // An id is tried before a path and may name an object of any type; readReference checks the
    // type afterwards.
    if (j.is_object() && j.contains("id") && j["id"].is_number_integer())
        return Object::find(ObjectId::unpack(j["id"].get<uint64_t>()));
    std::string path;
    if (j.is_string())
        path = j.get<std::string>();
    else if (j.is_object() && j.contains("path") && j["path"].is_string())
        path = j["path"].get<std::string>();
    else if (j.is_object() && j.contains("asset"))
        return resolveAsset(j, expected);
    // The leading slash is what tells a scene path from an asset name: "/A/B" is searched for in
    // the current world, "Weapons/Pistol" goes to resolveAsset.
    if (!path.empty() && path.front() == '/') {
        World* w = World::currentOrNull();
        GameObject* found = w ? w->find(path) : nullptr;
        if (!found) warning("\"" + path + "\" refers to nothing in the scene");
        return asExpected(found, expected);
    }
    if (!path.empty()) return resolveAsset(j, expected);
    problem("not a reference");
    return nullptr;
}

Object* LoadContext::resolveAsset(const Json& j, const TypeInfo& expected) {
    std::string path;
    if (j.is_string())
        path = j.get<std::string>();
    else if (j.is_object() && j.contains("asset") && j["asset"].is_string())
        path = j["asset"].get<std::string>();
    if (path.empty()) {
        problem("not an asset reference");
        return nullptr;
    }
    if (!assetResolver()) {
        problem("no resources to load \"" + path + "\" from");
        return nullptr;
    }
    Object* o = assetResolver()(path, expected);
    if (!o) problem("asset \"" + path + "\" not found");
    return o;
}

Json SaveContext::writeObject(const Object* o) {
    if (!o) return nullptr;
    if (auto* asset = dynamic_cast<const DataAsset*>(o))
        return Json{{"asset", asset->resourcePath()}};
    if (auto* go = dynamic_cast<const GameObject*>(o)) return go->path();
    // A component is written as its object's path alone. Reading finds it again through the
    // field's expected type, in asExpected.
    if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject().path();
    return nullptr;
}

// ---- Field tables ----

void readRecordFields(const std::vector<FieldInfo>& fields, void* owner, const Json& j,
                      LoadContext& ctx) {
    if (!j.is_object()) {
        detail::expectKind(ctx, "an object");
        return;
    }
    for (const auto& f : fields) {
        auto it = j.find(f.name);
        if (it == j.end()) continue;
        // If the read throws, pop() is skipped; guard() reports with the full path first and then
        // cuts the stack back, so the next field starts at the right depth.
        ctx.guard([&] {
            ctx.push(f.name);
            f.access->read(owner, *it, ctx);
            ctx.pop();
        });
    }
}

Json writeRecordFields(const std::vector<FieldInfo>& fields, const void* owner, SaveContext& ctx) {
    Json out = Json::object();
    for (const auto& f : fields) out[f.name] = f.access->write(owner, ctx);
    return out;
}

// Fields are read in the order the JSON lists them, which is also the order in which property
// setters run. Accessors cast owner straight from void* to the class that declared the field, so a
// base class with fields must sit at the same address as the object.
void readFields(const TypeInfo& type, void* owner, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        detail::expectKind(ctx, "an object");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        // These keys describe the object rather than its fields, so they are neither read here nor
        // reported as unknown.
        if (it.key() == "type" || it.key() == "id" || it.key() == "enabled") continue;
        ctx.guard([&] {
            ctx.push(it.key());
            if (const FieldInfo* f = type.field(it.key()))
                f->access->read(owner, it.value(), ctx);
            else
                ctx.problem("unknown field of " + type.name());
            ctx.pop();
        });
    }
}

Json writeFields(const TypeInfo& type, const void* owner, SaveContext& ctx) {
    Json out = Json::object();
    for (const FieldInfo* f : type.allFields()) out[f->name] = f->access->write(owner, ctx);
    return out;
}

// Both pointers must be to objects of this type or one derived from it, since nothing here checks
// them. References pass through ctx.remap, which is how a clone comes to point at copies.
void copyFields(const TypeInfo& type, const void* src, void* dst, const CloneContext& ctx) {
    for (const FieldInfo* f : type.allFields()) f->access->copy(src, dst, ctx);
}

// ---- Traits that live out of line ----

namespace detail {

void expectKind(LoadContext& ctx, std::string_view kind) {
    ctx.problem("expected " + std::string(kind));
}

bool readNumber(const Json& j, double& out, LoadContext& ctx) {
    if (!j.is_number()) {
        expectKind(ctx, "a number");
        return false;
    }
    out = j.get<double>();
    return true;
}

// out may be written even when the result is false, so callers must use it only on true.
bool readInteger(const Json& j, int64_t min, int64_t max, int64_t& out, LoadContext& ctx) {
    // Must come first: get<int64_t>() would wrap such a value to a negative number, which could
    // then pass the range check.
    if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT64_MAX)) {
        ctx.problem("number " + j.dump() + " out of range");
        return false;
    }
    double d = 0;
    if (j.is_number_integer()) {
        out = j.get<int64_t>();
    } else if (readNumber(j, d, ctx)) {
        // Fractions are cut toward zero, as they always were; only the range is checked.
        if (!(d >= -9.2e18 && d <= 9.2e18)) {
            // The negated test also catches NaN. The limits lie just inside the int64_t range,
            // about 9.22e18, because converting a double beyond it is undefined.
            ctx.problem("number " + j.dump() + " out of range");
            return false;
        }
        out = int64_t(d);
    } else {
        return false;
    }
    if (out < min || out > max) {
        ctx.problem(fmt::format("number {} out of range ({} to {})", out, min, max));
        return false;
    }
    return true;
}

bool readFloat(const Json& j, float& out, LoadContext& ctx) {
    double d = 0;
    if (!readNumber(j, d, ctx)) return false;
    // Written as a negation so that NaN fails too. 1e39 is a valid double but exceeds the float
    // maximum of about 3.4e38, so it is refused.
    if (!(std::abs(d) <= double(std::numeric_limits<float>::max()))) {
        ctx.problem("number " + j.dump() + " out of range");
        return false;
    }
    out = float(d);
    return true;
}

// All or nothing: values gather in a local buffer and reach out only once all have been read. n
// must be at most 4, the size of that buffer and of the name list.
bool readFloats(const Json& j, float* out, int n, LoadContext& ctx) {
    static constexpr const char* names[] = {"x", "y", "z", "w"};
    if (j.is_array() && int(j.size()) == n) {
        float read[4];
        for (int i = 0; i < n; ++i) {
            if (!j[size_t(i)].is_number()) {
                expectKind(ctx, "a list of numbers");
                return false;
            }
            if (!readFloat(j[size_t(i)], read[i], ctx)) return false;
        }
        std::copy(read, read + n, out);
        return true;
    }
    if (j.is_object()) {
        float read[4];
        // Starts from the current values so that an object may give only some members: {"y": 5}
        // over (1, 2, 3) gives (1, 5, 3). A member that is not a number also keeps its old value.
        std::copy(out, out + n, read);
        for (int i = 0; i < n; ++i) {
            auto it = j.find(names[i]);
            if (it != j.end() && it->is_number() && !readFloat(*it, read[i], ctx)) return false;
        }
        std::copy(read, read + n, out);
        return true;
    }
    expectKind(ctx, "a list of " + std::to_string(n) + " numbers");
    return false;
}

Json floats(const float* v, int n) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i) out.push_back(v[i]);
    return out;
}

namespace {
// The field traits static_cast the result to their own type, so an object of the wrong type must
// become null here. Null passes through without a further problem.
Object* checked(Object* o, const TypeInfo& expected, LoadContext& ctx) {
    if (o && !o->typeInfo().isA(expected)) {
        ctx.problem("refers to a " + o->typeInfo().name() + ", expected " + expected.name());
        return nullptr;
    }
    return o;
}
}  // namespace

Object* readReference(const Json& j, const TypeInfo& expected, LoadContext& ctx) {
    return checked(ctx.resolveObject(j, expected), expected, ctx);
}

Object* readAsset(const Json& j, const TypeInfo& expected, LoadContext& ctx) {
    return checked(ctx.resolveAsset(j, expected), expected, ctx);
}

}  // namespace detail

void FieldTraits<IVec2>::read(IVec2& v, const Json& j, LoadContext& ctx) {
    float f[2] = {float(v.x), float(v.y)};
    if (!detail::readFloats(j, f, 2, ctx)) return;
    // Keeps the conversion to int defined, since 2.1e9 lies just under the int maximum of
    // 2147483647; NaN fails as well. Fractions are then cut toward zero.
    for (float c : f)
        if (!(std::abs(c) < 2.1e9f)) {
            ctx.problem("number out of range");
            return;
        }
    v = {int(f[0]), int(f[1])};
}

Json FieldTraits<IVec2>::write(const IVec2& v, SaveContext&) {
    return Json{{"x", v.x}, {"y", v.y}};
}

void FieldTraits<Quat>::read(Quat& v, const Json& j, LoadContext& ctx) {
    if (j.is_array() && j.size() == 4) {
        float f[4];
        // The Quat constructor takes w first while the JSON has it last, hence f[3] in front.
        if (detail::readFloats(j, f, 4, ctx)) v = Quat(f[3], f[0], f[1], f[2]);  // [x, y, z, w]
        return;
    }
    // Starts from zero, not from the current rotation, so {"y": 90} means (0, 90, 0) whatever the
    // field held before.
    float e[3] = {0, 0, 0};
    if (detail::readFloats(j, e, 3, ctx)) v = euler({e[0], e[1], e[2]});
}

Json FieldTraits<Quat>::write(const Quat& v, SaveContext&) {
    const Vec3 e = eulerAngles(v);
    // Reads three floats from the address of x, so it relies on Vec3 keeping x, y and z next to
    // each other.
    return detail::floats(&e.x, 3);
}

namespace {
bool parseHexColor(const std::string& s, Color& c) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    // i + 1 steps over the '#'. For "#FF8000" the pairs start at 1, 3 and 5 and give 255, 128 and
    // 0; alpha keeps its preset 255, so the colour is about (1, 0.5, 0, 1).
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        try {
            v[i / 2] = unsigned(std::stoul(s.substr(i + 1, 2), nullptr, 16));
        } catch (...) {
            // stoul throws on a pair such as "GG". c has not been touched yet, so the caller's
            // colour stays as it was.
            return false;
        }
    }
    c = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}
}  // namespace

void FieldTraits<Color>::read(Color& v, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        if (!parseHexColor(j.get<std::string>(), v))
            ctx.problem("expected a colour like \"#RRGGBB\"");
        return;
    }
    if (j.is_array() && j.size() == 3) {
        float f[3];
        // Three numbers make the colour opaque, even if the field held another alpha.
        if (detail::readFloats(j, f, 3, ctx)) v = {f[0], f[1], f[2], 1};
        return;
    }
    float f[4] = {v.r, v.g, v.b, v.a};
    if (j.is_object()) {
        static constexpr const char* names[] = {"r", "g", "b", "a"};
        // Channels stand alone here: an absent or out-of-range one keeps its current value while
        // the others still apply, unlike the lists, where one bad number refuses the whole colour.
        for (int i = 0; i < 4; ++i)
            if (auto it = j.find(names[i]); it != j.end() && it->is_number())
                detail::readFloat(*it, f[i], ctx);
        v = {f[0], f[1], f[2], f[3]};
        return;
    }
    if (detail::readFloats(j, f, 4, ctx)) v = {f[0], f[1], f[2], f[3]};
}

Json FieldTraits<Color>::write(const Color& v, SaveContext&) {
    return Json::array({v.r, v.g, v.b, v.a});
}

void FieldTraits<LayerMask>::read(LayerMask& v, const Json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
        // Only the low 32 bits are kept, so -1 selects all the layers.
        v.bits = uint32_t(j.get<int64_t>());
        return;
    }
    if (!j.is_array()) {
        detail::expectKind(ctx, "a layer mask (a number or a list of layer names)");
        return;
    }
    // Built apart from v, so the list replaces the old mask instead of adding to it. An unknown
    // name is reported and skipped while the rest still count; layers 0 and 3 give bits 1 | 8 = 9.
    LayerMask m;
    for (const auto& name : j) {
        const int layer = name.is_string() ? Layers::nameToLayer(name.get<std::string>()) : -1;
        if (layer < 0)
            ctx.problem("unknown layer " + name.dump());
        else
            m.bits |= 1u << layer;
    }
    v = m;
}

Json FieldTraits<LayerMask>::write(const LayerMask& v, SaveContext&) {
    Json out = Json::array();
    for (int i = 0; i < 32; ++i)
        if (v.contains(i))
            out.push_back(Layers::layerToName(i).empty() ? Json(i) : Json(Layers::layerToName(i)));
    return out;
}

}  // namespace platform
