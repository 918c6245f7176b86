/*
 * Replaces the active scene with one read from JSON and picked by its index in buildList_.
 * loadScene does this within the call, while loadSceneAsync queues a SceneLoad in pending_ that
 * beginFrame moves on, one stage of one load per frame. Both go through readScene, which parses
 * and checks the file, and activate, which begins the new scene and builds its objects. The build
 * list has to be filled first, as an index outside it is refused.
 */
#include "platform/assets/SceneManager.h"

#include <algorithm>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

SceneManager::SceneManager(World& world, Resources& resources)
    : world_(world), resources_(resources) {}

SceneManager& SceneManager::get() {
    return World::current().require<SceneManager>();
}

void SceneManager::setBuildList(std::vector<std::string> scenePaths) {
    buildList_ = std::move(scenePaths);
}

bool SceneManager::loadBuildList() {
    auto j = resources_.readJson("Settings/BuildSettings");
    if (!j) return false;
    auto scenes = j->find("scenes");
    if (scenes == j->end() || !scenes->is_array()) {
        log("Settings/BuildSettings: $.scenes: expected a list of scene paths");
        return false;
    }
    // The old list stays until the new one is known to be an array. Entries that are not strings
    // are dropped and later ones move up: ["A", 5, "B"] gives B index 1.
    buildList_.clear();
    for (const auto& s : *scenes)
        if (s.is_string()) buildList_.push_back(s.get<std::string>());
    return true;
}

int SceneManager::activeBuildIndex() const {
    return world_.activeScene().buildIndex();
}

const std::string& SceneManager::scenePath(int buildIndex) const {
    static const std::string none;
    return buildIndex >= 0 && buildIndex < sceneCount() ? buildList_[size_t(buildIndex)] : none;
}

bool SceneManager::loadScene(int buildIndex) {
    auto load = loadSceneAsync(buildIndex);
    if (!load) return false;
    // Taken off the queue, or beginFrame would load the same scene again later.
    std::erase(pending_, load);
    load->parsed_ = readScene(buildIndex);
    if (!load->parsed_) return false;
    return activate(*load);
}

std::shared_ptr<void> SceneManager::readScene(int buildIndex) {
    const std::string& path = scenePath(buildIndex);
    auto json = resources_.readJson(path);
    if (json &&
        !(json->is_object() && json->contains("objects") && (*json)["objects"].is_array())) {
        const auto file = resources_.locate(path);
        logf("{}: $: a scene is an object with an \"objects\" list", file ? file->string() : path);
        json.reset();
    }
    if (!json) {
        loadFailed_ = true;
        return nullptr;
    }
    return std::make_shared<Json>(std::move(*json));
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        logf("Scene with build index {} is not in the build list ({} scenes)", buildIndex,
             sceneCount());
        return nullptr;
    }
    auto load = std::make_shared<SceneLoad>();
    load->buildIndex_ = buildIndex;
    pending_.push_back(load);
    return load;
}

// One stage per frame: read the file (progress 0.5), prepared (0.9, held while activation is
// not allowed), then the swap (1).
void SceneManager::beginFrame(World&) {
    if (pending_.empty()) return;
    // Sorted anew each frame, as priority can change while a load waits. Equal priorities keep
    // their request order: with 0, 5, 5 the second request goes first.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const auto& a, const auto& b) { return a->priority > b->priority; });
    auto load = pending_.front();
    if (load->stage_ == 0) {
        load->parsed_ = readScene(load->buildIndex_);
        if (!load->parsed_) {
            // A failed load also ends as done, so code waiting on isDone does not wait forever.
            load->done_ = true;
            load->progress_ = 1;
            pending_.erase(pending_.begin());
            return;
        }
        load->stage_ = 1;
        load->progress_ = 0.5f;
    } else if (load->stage_ == 1) {
        load->stage_ = 2;
        load->progress_ = 0.9f;
    } else if (load->allowSceneActivation) {
        // Removed before activating, since objects built there may request scenes and change
        // pending_; the local shared_ptr keeps the load alive.
        pending_.erase(pending_.begin());
        activate(*load);
    }
}

bool SceneManager::activate(SceneLoad& load) {
    const std::string& path = scenePath(load.buildIndex_);
    const auto& json = *std::static_pointer_cast<Json>(load.parsed_);
    auto name = json.find("name");
    world_.beginScene(name != json.end() && name->is_string() ? name->get<std::string>() : path,
                      load.buildIndex_);
    resources_.buildSceneObjects(json, path);
    // json refers into parsed_, so it is released only after the objects are built.
    load.parsed_ = nullptr;
    load.progress_ = 1;
    load.done_ = true;
    return true;
}

}  // namespace platform
