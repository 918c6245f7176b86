/*
 * Turns JSON files under the resource roots into data assets, prefab templates and scene objects,
 * and decodes images. load() answers from a cache by path; loading one file can load others,
 * through prefab instances and through the asset resolver the constructor installs. Objects are
 * built in passes: structure() creates them with their components and notes the local ids,
 * readPendingFields() then fills the fields and applies the prefab overrides, and
 * World::finishLoading comes last. A FileContext lives through the passes of one build and
 * resolves references between its objects.
 */
#include "platform/assets/Resources.h"

#include <fmt/format.h>
#include <fstream>
#include <sstream>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "platform/core/JsonText.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

namespace {

GameObject* asGameObject(Object* o) {
    return dynamic_cast<GameObject*>(o);
}

// A component of `expected` type on a template or object when one is asked for.
Object* matchExpected(Object* o, const TypeInfo& expected) {
    // Anything but a GameObject, null included, passes through unchanged. A GameObject is returned
    // itself when GameObject or one of its bases is expected; otherwise its component of that type
    // is, or null when it has none.
    auto* go = asGameObject(o);
    if (!go || GameObject::type().isA(expected)) return o;
    return go->getComponent(expected);
}

}  // namespace

// Reading one file: local ids name the objects and components built from it, and inline
// templates ({"template": {...}}) become template trees of their own.
class FileContext final : public LoadContext {
  public:
    FileContext(Resources& res, World& world, std::string file)
        : LoadContext(std::move(file)), res_(res), world_(world) {}

    Object* resolveObject(const Json& j, const TypeInfo& expected) override {
        // References within the file are tried first: {"ref": 3} and paths with a leading slash go
        // to resolveLocal(), an inline template is built, and the rest is left to the base class.
        if ((j.is_object() && j.contains("ref")) || scenePath(j)) return resolveLocal(j, expected);
        if (j.is_object() && j.contains("template")) return resolveAsset(j, expected);
        return LoadContext::resolveObject(j, expected);
    }

    Object* resolveAsset(const Json& j, const TypeInfo& expected) override {
        if (j.is_object() && j.contains("template")) {
            const std::string here = jsonPath();  // "$" or "$.field..."
            // The template is built with a fresh context whose path starts empty, so the present
            // place is handed on: "$.icon" becomes "icon.template", while "$" alone gives just
            // "template". That context also has its own local ids, so a "ref" inside the template
            // cannot reach objects outside it.
            const std::string at = here.size() > 2 ? here.substr(2) + ".template" : "template";
            GameObject* t = res_.buildObject(j["template"], file(), false, nullptr, at);
            return matchExpected(t, expected);
        }
        return matchExpected(LoadContext::resolveAsset(j, expected), expected);
    }

    std::unordered_map<int64_t, ObjectId> locals;
    std::vector<ObjectId> roots;  // the top objects built from this file, which paths start at

  private:
    // "/Root/Child" or {"path": "/Root/Child"}; other strings name assets.
    static const Json* scenePath(const Json& j) {
        const Json* p = j.is_object() && j.contains("path") ? &j["path"] : &j;
        return p->is_string() && p->get_ref<const std::string&>().starts_with('/') ? p : nullptr;
    }

    // A reference into this file: by local id ({"ref": 3}) or by path from one of its top
    // objects ({"path": "/Canvas/Hud"}), then "child" and "component" reach further in.
    Object* resolveLocal(const Json& j, const TypeInfo& expected) {
        const Json* path = j.contains("ref") ? nullptr : scenePath(j);
        const std::string what = path ? fmt::format("\"{}\"", path->get<std::string>())
                                      : fmt::format("id {}", j["ref"].dump());
        Object* o = path ? byPath(path->get<std::string>()) : byId(j["ref"]);
        if (!o) return nullptr;
        // Child comes before component: {"ref": 3, "child": "Arm", "component": "Light"} finds
        // object 3, steps to its child Arm and returns the Light there. Without a "component" the
        // expected type decides, through matchExpected(). If the id names a component, go is null
        // and the child is reported as missing.
        if (auto child = j.find("child"); child != j.end() && child->is_string()) {
            auto* go = asGameObject(o);
            Transform* t = go ? go->transform().find(child->get<std::string>()) : nullptr;
            if (!t) {
                problem("no child \"" + child->get<std::string>() + "\" under " + what);
                return nullptr;
            }
            o = &t->gameObject();
        }
        if (auto comp = j.find("component"); comp != j.end() && comp->is_string()) {
            auto* go = asGameObject(o);
            Component* c = go ? go->getComponent(comp->get<std::string>()) : nullptr;
            if (!c) problem("no component " + comp->get<std::string>() + " on " + what);
            return c;
        }
        Object* found = matchExpected(o, expected);
        if (!found) problem("no " + expected.name() + " on " + what);
        return found;
    }

    Object* byId(const Json& id) {
        if (!id.is_number_integer()) {
            problem("\"ref\" must be a number");
            return nullptr;
        }
        auto it = locals.find(id.get<int64_t>());
        Object* o = it == locals.end() ? nullptr : Object::find(it->second);
        if (!o) problem("no object or component with id " + id.dump() + " in this file");
        return o;
    }

    // The file's own objects first; a scene file may also name what the scene holds already.
    GameObject* byPath(std::string_view path) {
        // scenePath() has checked the leading slash, so dropping one character is in range.
        // "/Canvas/Hud/Bar" splits into top "Canvas" and below "Hud/Bar"; "/Canvas" leaves below
        // empty.
        const std::string_view rest = path.substr(1);
        const size_t slash = rest.find('/');
        const std::string_view top = rest.substr(0, slash);
        const std::string_view below =
            slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        // Root names may repeat: when the first "Canvas" lacks the rest of the path the next one
        // is tried, and the world is asked, with the full path, only after that.
        for (ObjectId id : roots) {
            auto* root = asGameObject(Object::find(id));
            if (!root || root->name() != top) continue;
            if (Transform* t = root->transform().find(below)) return &t->gameObject();
        }
        if (GameObject* found = world_.find(path)) return found;
        problem("no object at \"" + std::string(path) + "\"");
        return nullptr;
    }

    Resources& res_;
    World& world_;
};

struct Resources::Impl {
    // These records point into the parsed JSON, so the document must stay alive and unchanged
    // until readPendingFields() has run.
    struct PendingFields {
        Component* component;
        const Json* json;
        std::vector<std::string> where;  // JSON path of the component, for messages
    };
    struct PendingOverrides {
        GameObject* instance;
        const Json* json;
        std::vector<std::string> where;  // JSON path of the instance
    };
    using Overrides = std::vector<PendingOverrides>;
    // Builds the structure of one object (and its children); fields are read afterwards, when
    // every local id of the file exists.
    GameObject* structure(Resources& res, const Json& j, Transform* parent, bool asTemplate,
                          FileContext& ctx, std::vector<PendingFields>& pending,
                          Overrides& overrides, int depth = 0);
    void components(GameObject& o, const Json& list, FileContext& ctx,
                    std::vector<PendingFields>& pending);
    void readPendingFields(Resources& res, const std::vector<PendingFields>& pending,
                           const Overrides& overrides, FileContext& ctx);
};

namespace {

void applyPlacement(GameObject& o, const Json& j, LoadContext& ctx) {
    Transform& t = o.transform();
    auto vec = [&](const char* key, auto apply) {
        // An absent key leaves that part of the transform alone, so an override that gives only
        // "position" keeps the prefab's rotation and scale.
        if (auto it = j.find(key); it != j.end()) {
            ctx.push(key);
            Vec3 v(0);
            FieldTraits<Vec3>::read(v, *it, ctx);
            apply(v);
            ctx.pop();
        }
    };
    vec("position", [&](Vec3 v) { t.setLocalPosition(v); });
    vec("rotation", [&](Vec3 v) { t.setLocalRotation(euler(v)); });
    vec("scale", [&](Vec3 v) { t.setLocalScale(v); });
}

// A member of the object record that must be of one JSON type; a wrong one is a problem.
template <class T>
std::optional<T> basic(const Json& j, const char* key, bool (Json::*is)() const noexcept,
                       const char* kind, LoadContext& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (((*it).*is)()) return it->get<T>();
    ctx.push(key);
    ctx.problem(std::string("expected ") + kind);
    ctx.pop();
    return std::nullopt;
}

void applyObjectBasics(GameObject& o, const Json& j, LoadContext& ctx) {
    if (auto name = basic<std::string>(j, "name", &Json::is_string, "a string", ctx))
        o.setName(*name);
    if (auto tag = basic<std::string>(j, "tag", &Json::is_string, "a string", ctx)) o.setTag(*tag);
    if (auto it = j.find("layer"); it != j.end()) {
        ctx.push("layer");
        // A layer is given by name or by number; any other JSON type becomes -1 so that the range
        // check below reports it. The value stays 64 bits wide until it is known to be 0 to 31, so
        // a huge number cannot wrap into range: 31 is taken, 32 refused.
        const int64_t layer = it->is_string() ? Layers::nameToLayer(it->get<std::string>())
                              : it->is_number_integer() ? it->get<int64_t>()
                                                        : -1;
        if (layer < 0 || layer > 31)
            ctx.problem("unknown layer " + it->dump());
        else
            o.setLayer(int(layer));
        ctx.pop();
    }
    if (auto active = basic<bool>(j, "active", &Json::is_boolean, "true or false", ctx))
        o.setActive(*active);
    applyPlacement(o, j, ctx);
}

}  // namespace

namespace {

// The key of an override entry that changes the instance itself: "." reads as the path of the
// instance; the empty key of older files still means the same.
bool namesInstance(const std::string& key) {
    return key.empty() || key == ".";
}

// Overrides that replace a whole child of the prefab: {"Model": {"prefab": "Characters/Scout"}}.
std::vector<World::ChildSwap> childSwaps(Resources& res, const GameObject& source,
                                         const Json& overrides, LoadContext& ctx) {
    // Swaps are gathered before the instance exists, because copyLoading takes them as an
    // argument; child therefore points into the source prefab, not the copy. Other changes in the
    // same entry are applied later by applyOverrides(), to whatever then stands at that path.
    std::vector<World::ChildSwap> swaps;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        auto prefab = it->is_object() ? it->find("prefab") : it->end();
        if (prefab == it->end()) continue;
        ctx.push("overrides");
        ctx.push(it.key());
        ctx.push("prefab");
        Transform* child = namesInstance(it.key()) ? nullptr : source.transform().find(it.key());
        GameObject* look =
            prefab->is_string() ? res.loadPrefab(prefab->get<std::string>()) : nullptr;
        if (namesInstance(it.key()))
            ctx.problem("the instance itself cannot be replaced; name another prefab instead");
        else if (!look)
            ctx.problem("prefab " + prefab->dump() + " could not be loaded");
        else if (child)  // a missing child is reported with the other overrides
            swaps.push_back({&child->gameObject(), look});
        ctx.pop();
        ctx.pop();
        ctx.pop();
    }
    return swaps;
}

}  // namespace

// Deeper trees than this are refused: building them recurses once per level.
constexpr int kMaxObjectDepth = 32;

GameObject* Resources::Impl::structure(Resources& res, const Json& j, Transform* parent,
                                       bool asTemplate, FileContext& ctx,
                                       std::vector<PendingFields>& pending, Overrides& overrides,
                                       int depth) {
    if (!j.is_object()) {
        ctx.problem("expected an object");
        return nullptr;
    }
    // The top object is depth 0, so depths 0 to 31 are built and 32 is refused. The count covers
    // one build only: a nested prefab is loaded by a build of its own, which starts at 0 again.
    if (depth >= kMaxObjectDepth) {
        ctx.problem("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
    }
    GameObject* o = nullptr;
    if (auto prefab = j.find("prefab"); prefab != j.end()) {
        GameObject* source =
            prefab->is_string() ? res.loadPrefab(prefab->get<std::string>()) : nullptr;
        // A prefab that instances itself also ends here: while "A" is being built its cache entry
        // is still null, so the inner "A" gets no source and is reported.
        if (!source) {
            ctx.problem("prefab " + prefab->dump() + " could not be loaded");
            return nullptr;
        }
        auto ov = j.find("overrides");
        if (ov != j.end() && ov->is_object()) {
            std::vector<std::string> lost;
            o = &res.world_.copyLoading(*source, parent, asTemplate,
                                        childSwaps(res, *source, *ov, ctx), lost);
            for (const std::string& what : lost)
                ctx.problem("a reference leads to " + what + ", which its replacement lacks");
        } else {
            o = &res.world_.copyLoading(*source, parent, asTemplate);
        }
        // Recorded even when it is not an object: the copy above was then made without swaps, and
        // applyOverrides() reports the wrong type. The path noted is the instance's, as
        // applyOverrides() pushes "overrides" itself.
        if (ov != j.end()) overrides.push_back({o, &*ov, ctx.pathParts()});
    } else {
        o = &res.world_.createLoading("GameObject", parent, asTemplate);
    }
    // The object's own name, tag, layer and placement go over what the prefab copy brought. A "."
    // override is applied in the later pass, so where both set the position the override wins.
    applyObjectBasics(*o, j, ctx);
    if (depth == 0) ctx.roots.push_back(o->id());
    // Objects and components share one id map, and a repeated id goes to the last one built.
    if (auto id = j.find("id"); id != j.end() && id->is_number_integer())
        ctx.locals[id->get<int64_t>()] = o->id();

    if (auto comps = j.find("components"); comps != j.end()) {
        ctx.push("components");
        components(*o, *comps, ctx, pending);
        ctx.pop();
    }
    if (auto children = j.find("children"); children != j.end()) {
        ctx.push("children");
        if (!children->is_array()) ctx.problem("expected a list of objects");
        for (size_t i = 0; children->is_array() && i < children->size(); ++i) {
            ctx.push(std::to_string(i));
            structure(res, (*children)[i], &o->transform(), asTemplate, ctx, pending, overrides,
                      depth + 1);
            ctx.pop();
        }
        ctx.pop();
    }
    return o;
}

void Resources::Impl::components(GameObject& o, const Json& list, FileContext& ctx,
                                 std::vector<PendingFields>& pending) {
    if (!list.is_array()) {
        ctx.problem("expected a list of components");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& cj = list[i];
        ctx.push(std::to_string(i));
        auto typeName = cj.is_object() ? cj.find("type") : cj.end();
        const TypeInfo* type = typeName != cj.end() && typeName->is_string()
                                   ? TypeRegistry::find(typeName->get<std::string>())
                                   : nullptr;
        // The type must be registered, creatable and a Component; a bad entry is reported and
        // skipped, and the ones after it are still added.
        if (!type || !type->canCreate() || !type->isA(Component::type())) {
            ctx.problem("unknown component type " +
                        (typeName != cj.end() ? typeName->dump() : std::string("(none)")));
        } else {
            // An object already has its Transform, so a listed one sets fields on that instead of
            // adding a second.
            Component& c = type == &Transform::type() ? o.transform() : o.addComponent(*type);
            if (auto en = cj.find("enabled"); en != cj.end() && en->is_boolean())
                c.setEnabled(en->get<bool>());
            if (auto id = cj.find("id"); id != cj.end() && id->is_number_integer())
                ctx.locals[id->get<int64_t>()] = c.id();
            pending.push_back({&c, &cj, ctx.pathParts()});
        }
        ctx.pop();
    }
}

Resources::Resources(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    // The hook answers an asset path with load(), narrowed to a component when one is expected. It
    // holds this object's address, which is why the destructor must clear it.
    setAssetResolver([this](std::string_view path, const TypeInfo& expected) {
        return matchExpected(load(path), expected);
    });
}

Resources::~Resources() {
    setAssetResolver({});
}

Resources& Resources::get() {
    return World::current().require<Resources>();
}

void Resources::addRoot(std::filesystem::path dir) {
    // The root added last is searched first: after addRoot(a) and addRoot(b) a file in b hides the
    // same path in a.
    roots_.insert(roots_.begin(), std::move(dir));
}

std::optional<std::filesystem::path> Resources::locate(std::string_view resourcePath) const {
    const std::string rel = std::string(resourcePath) + ".json";
    // A leading slash is refused because root / rel would then drop root altogether; ".." is
    // refused anywhere in the path, even inside a name such as "a..b".
    if (rel.find("..") != std::string::npos || (!rel.empty() && rel.front() == '/'))
        return std::nullopt;
    for (const auto& root : roots_) {
        std::error_code ec;
        const auto p = root / rel;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<Json> Resources::parseFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        logf("{}: cannot be read", file.string());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto json = parseJson(text.str(), error, {.comments = true});
    if (!json) logf("{}: $: does not parse: {}", file.string(), error);
    return json;
}

std::optional<Json> Resources::readJson(std::string_view resourcePath) const {
    auto file = locate(resourcePath);
    if (!file) {
        logf("Resource \"{}\" not found", resourcePath);
        return std::nullopt;
    }
    return parseFile(*file);
}

std::optional<DecodedImage> Resources::readImage(std::string_view file) const {
    const std::string rel(file);
    for (const auto& root : rel.find("..") == std::string::npos && !rel.starts_with('/')
                                ? roots_
                                : std::vector<std::filesystem::path>{}) {
        const auto path = root / rel;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        DecodedImage image;
        int channels = 0;
        stbi_set_flip_vertically_on_load_thread(1);  // the bottom row first
        // The last argument asks for four channels whatever the file holds, so the copy below is
        // width * height * 4 bytes: 16 for a 2 by 2 image. A file that does not decode ends the
        // search; later roots are not tried.
        uint8_t* pixels =
            stbi_load(path.string().c_str(), &image.width, &image.height, &channels, 4);
        if (!pixels) {
            logf("{}: does not decode as an image: {}", path.string(), stbi_failure_reason());
            return std::nullopt;
        }
        image.rgba.assign(pixels, pixels + size_t(image.width) * size_t(image.height) * 4);
        stbi_image_free(pixels);
        return image;
    }
    logf("Image \"{}\" not found in the resource roots", rel);
    return std::nullopt;
}

Object* Resources::load(std::string_view resourcePath) {
    const std::string key(resourcePath);
    // A cached null counts as an answer: a path that failed before returns null again without
    // touching the disk.
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    cache_[key] = nullptr;  // a broken or missing file is reported once, and a cycle stops here
    auto file = locate(resourcePath);
    if (!file) {
        logf("Resource \"{}\" not found", resourcePath);
        return nullptr;
    }
    std::error_code ec;
    // The time is taken before the file is read. An edit that lands in between then has a later
    // time than the one stored, and forgetForReload() sees the file as changed.
    readAt_[key] = std::filesystem::last_write_time(*file, ec);
    auto json = parseFile(*file);
    if (!json) return nullptr;
    const std::string fileName = file->string();
    if (!json->is_object() || !json->contains("type")) {
        FileContext(*this, world_, fileName)
            .problem("a prefab or data asset is an object with a \"type\"");
        return nullptr;
    }
    const Json& typeMember = (*json)["type"];
    const std::string typeName =
        typeMember.is_string() ? typeMember.get<std::string>() : typeMember.dump();
    if (typeName == "Prefab") {
        GameObject* root = nullptr;
        if (json->contains("root"))
            root = buildObject((*json)["root"], fileName, false, nullptr, "root");
        else
            FileContext(*this, world_, fileName).problem("a prefab needs a \"root\" object");
        if (root) cache_[key] = root;
        return root;
    }
    const TypeInfo* type = TypeRegistry::find(typeName);
    if (!type || !type->isA(DataAsset::type()) || !type->canCreate()) {
        FileContext ctx(*this, world_, fileName);
        ctx.problem("unknown asset type " + typeMember.dump());
        return nullptr;
    }
    std::unique_ptr<Object> made = type->create();
    auto* asset = static_cast<DataAsset*>(made.get());
    asset->setResourcePath(key);
    // Unlike a prefab, a data asset enters the cache before its fields are read, so two assets
    // that refer to each other both resolve; the second sees the first with its fields not yet all
    // read. owned_ takes the object over, and asset stays valid since moving the pointer does not
    // move the object.
    cache_[key] = asset;
    owned_.push_back(std::move(made));
    FileContext ctx(*this, world_, fileName);
    readFields(*type, asset, *json, ctx);
    ctx.guard([&] { asset->loaded(); });
    return asset;
}

Resources::Loaded Resources::forgetForReload(std::string_view resourcePath) {
    Loaded forgotten;
    for (auto it = cache_.begin(); it != cache_.end();) {
        const auto file = locate(it->first);
        std::error_code ec;
        // An entry counts as changed when its file has vanished or its write time differs from the
        // one load() stored. A broken file that nobody has touched keeps its cached null, unless
        // it is the path asked for.
        const bool changed =
            !file || std::filesystem::last_write_time(*file, ec) != readAt_[it->first];
        // Prefabs go whether changed or not: a template holds copies of the prefabs nested in it,
        // so an edit to a nested one shows only when the outer one is built again.
        if (it->first == resourcePath || changed || asGameObject(it->second)) {
            // Copied out before erase() destroys the entry. Only the cache lets go: the objects
            // are not destroyed here, so putBack() can restore the pointers.
            forgotten.insert(*it);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
    return forgotten;
}

void Resources::putBack(const Loaded& forgotten) {
    for (const auto& [path, object] : forgotten) cache_[path] = object;
}

GameObject* Resources::loadPrefab(std::string_view resourcePath) {
    Object* o = load(resourcePath);
    if (o && !asGameObject(o)) logf("Resource \"{}\" is not a prefab", resourcePath);
    return asGameObject(o);
}

// Fields come after the structure, so references may point anywhere in the file.
void Resources::Impl::readPendingFields(Resources& res, const std::vector<PendingFields>& pending,
                                        const Overrides& overrides, FileContext& ctx) {
    // Each record brings its own JSON path, so a problem names the place of the component rather
    // than where the context stood; the old path is put back at the end.
    const auto at = ctx.pathParts();
    for (const auto& p : pending) {
        ctx.setPathParts(p.where);
        ctx.guard([&] { readFields(p.component->typeInfo(), p.component, *p.json, ctx); });
    }
    // Overrides follow the fields, so they win over a component entry that sets the same field on
    // the instance.
    for (const auto& o : overrides) {
        ctx.setPathParts(o.where);
        ctx.guard([&] { res.applyOverrides(*o.instance, *o.json, ctx); });
    }
    ctx.setPathParts(at);
}

GameObject* Resources::buildObject(const Json& j, const std::string& file, bool intoScene,
                                   Transform* parent, std::string_view at) {
    FileContext ctx(*this, world_, file);
    if (!at.empty()) ctx.push(std::string(at));
    std::vector<Impl::PendingFields> pending;
    Impl::Overrides overrides;
    // Building outside the scene means building a template. For a top object structure() returns
    // null only before it has created anything, so in that case no fields are left to read.
    GameObject* root = impl_->structure(*this, j, parent, !intoScene, ctx, pending, overrides);
    if (!root) return nullptr;
    impl_->readPendingFields(*this, pending, overrides, ctx);
    // This comes last so that the tree is finished only with its fields and overrides in place.
    world_.finishLoading(*root);
    return root;
}

// {"Child/Path": {"active": false, "position": [..], "ComponentType": {fields}}, ".": {...}}
void Resources::applyOverrides(GameObject& instance, const Json& overrides, LoadContext& ctx) {
    ctx.push("overrides");
    if (!overrides.is_object()) {
        ctx.problem("expected an object of child paths");
        ctx.pop();
        return;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        ctx.push(it.key());
        Transform* t =
            namesInstance(it.key()) ? &instance.transform() : instance.transform().find(it.key());
        if (!t) {
            ctx.problem("no child \"" + it.key() + "\" in the prefab instance");
            ctx.pop();
            continue;
        }
        if (!it.value().is_object()) {
            ctx.problem("expected an object of changes");
            ctx.pop();
            continue;
        }
        GameObject& target = t->gameObject();
        applyObjectBasics(target, it.value(), ctx);
        for (auto f = it.value().begin(); f != it.value().end(); ++f) {
            // Members that are not objects, such as "position" or "prefab", have been dealt with
            // already; an object is taken as a component's fields. For {"Model": {"position": [0,
            // 1, 0], "Light": {"range": 5}}} the child Model is moved first, then range is read
            // into its Light.
            if (!f->is_object()) continue;
            Component* c = target.getComponent(f.key());
            ctx.push(f.key());
            if (!c)
                ctx.problem("no component " + f.key() + " on \"" + it.key() + "\"");
            else
                readFields(c->typeInfo(), c, *f, ctx);
            ctx.pop();
        }
        ctx.pop();
    }
    ctx.pop();
}

std::vector<GameObject*> Resources::buildSceneObjects(const Json& sceneJson,
                                                      const std::string& file) {
    std::vector<GameObject*> roots;
    auto objects = sceneJson.find("objects");
    if (objects == sceneJson.end() || !objects->is_array()) {
        FileContext ctx(*this, world_, file);
        ctx.problem("a scene needs an \"objects\" list");
        return roots;
    }
    // One context for the whole file, so references may cross between root objects.
    FileContext ctx(*this, world_, file);
    std::vector<Impl::PendingFields> pending;
    Impl::Overrides overrides;
    ctx.push("objects");
    for (size_t i = 0; i < objects->size(); ++i) {
        ctx.push(std::to_string(i));
        if (GameObject* o =
                impl_->structure(*this, (*objects)[i], nullptr, false, ctx, pending, overrides))
            roots.push_back(o);
        ctx.pop();
    }
    ctx.pop();
    impl_->readPendingFields(*this, pending, overrides, ctx);
    // Finishing waits until the fields of the whole scene are read, so no root is finished while
    // another is still half filled. A root that failed to build is not in the list.
    for (GameObject* r : roots) world_.finishLoading(*r);
    return roots;
}

}  // namespace platform
