#pragma once
// Resource roots and loading by resource path. A path like "Levels/Level_1" names the file
// "<root>/Levels/Level_1.json" in the first root that has it; extra roots (--resources) are
// searched before the game's own resources/. JSON may carry // and /* */ comments.
//
// A file is either a data asset, {"type": "<registered DataAsset type>", ...fields}, or a prefab,
// {"type": "Prefab", "root": {object}}. Objects are written as
//   {"name": "Player", "id": 1, "tag": "Player", "layer": "Default", "active": true,
//    "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//    "components": [{"type": "Rigidbody", "id": 2, "mass": 1.0, "target": {"ref": 3}}],
//    "children": [ ...objects... ]}
// and a nested prefab instance stores only what it changes:
//   {"prefab": "Prefabs/Enemy", "id": 7, "name": "Enemy (1)", "position": [4,0,2],
//    "overrides": {"Body/Gun": {"GunModel": {"damage": 5}}, ".": {"active": false}}}
// References: {"path": "/Root/Child"} (an object of the same file, from one of its top objects
// down by names; in a scene file also an object the scene holds already), {"ref": id} (an
// object or component of the same file by its "id"); either may add "child": "A/B" and/or
// "component": "Type" to reach into it. {"asset": "Path"} is a data asset or a prefab's
// template. A path that leads nowhere is a problem reported with the file and JSON place.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/DecodedImage.h"
#include "platform/core/DataAsset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace platform {

class World;

class Resources {
  public:
    explicit Resources(World& world);
    ~Resources();

    // Roots are searched from the most recently added.
    void addRoot(std::filesystem::path dir);
    const std::vector<std::filesystem::path>& roots() const { return roots_; }
    std::optional<std::filesystem::path> locate(std::string_view resourcePath) const;

    // Parses a resource's JSON (comments allowed). A file that is missing or does not parse is
    // logged once with its name and the problem.
    std::optional<Json> readJson(std::string_view resourcePath) const;
    static std::optional<Json> parseFile(const std::filesystem::path& file);
    // An image file (PNG, JPEG...) by its name under a root, "Textures/Stripes.png", decoded;
    // nothing (logged once with the name) when no root has it or it does not decode.
    std::optional<DecodedImage> readImage(std::string_view file) const;

    // A data asset or a prefab template by path; null (once logged) when missing or broken.
    Object* load(std::string_view resourcePath);
    template <class T>
    T* load(std::string_view resourcePath) {
        return dynamic_cast<T*>(load(resourcePath));
    }
    GameObject* loadPrefab(std::string_view resourcePath);

    // Reading again from disk: forgets `resourcePath`, every prefab and every asset whose file
    // changed since it was read, so the next loads read them anew; what was loaded stays alive
    // for whoever holds it. Returns what was forgotten, to put back when the reload fails.
    using Loaded = std::unordered_map<std::string, Object*>;
    Loaded forgetForReload(std::string_view resourcePath);
    void putBack(const Loaded& forgotten);

    // Builds an object tree from JSON, either as a template or into the active scene.
    // The built tree gets its creation callbacks only when `intoScene` is set.
    // `at` is the JSON path of `j` in its file, for messages.
    GameObject* buildObject(const Json& j, const std::string& file, bool intoScene,
                            Transform* parent = nullptr, std::string_view at = {});
    // An inline template in a field: {"template": {object}} (a level asset holds its map so).
    // Builds every object of a scene file's "objects" list into the active scene.
    std::vector<GameObject*> buildSceneObjects(const Json& sceneJson, const std::string& file);

    static Resources& get();

  private:
    struct Impl;
    friend class FileContext;
    void applyOverrides(GameObject& instance, const Json& overrides, LoadContext& ctx);
    World& world_;
    std::vector<std::filesystem::path> roots_;
    std::unordered_map<std::string, Object*> cache_;
    std::unordered_map<std::string, std::filesystem::file_time_type> readAt_;  // by resource path
    std::vector<std::unique_ptr<Object>> owned_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
