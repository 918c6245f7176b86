#pragma once
// Scenes by build index, from the build list "Settings/BuildSettings" ({"scenes":
// ["Scenes/Game"]}). Loading is asynchronous: progress rises to 0.9 while the scene is read and
// prepared, waits there while activation is held back, and reaches 1 when the new scene replaces
// the old one.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Subsystem.h"

namespace platform {

class World;
class Resources;

class SceneLoad {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    int priority = 0;  // higher loads first when several wait

  private:
    friend class SceneManager;
    int buildIndex_ = -1;
    float progress_ = 0;
    bool done_ = false;
    int stage_ = 0;
    std::string file_;
    std::shared_ptr<void> parsed_;
};

class SceneManager final : public Subsystem {
  public:
    SceneManager(World& world, Resources& resources);

    void setBuildList(std::vector<std::string> scenePaths);
    bool loadBuildList();  // reads Settings/BuildSettings
    int sceneCount() const { return int(buildList_.size()); }
    int activeBuildIndex() const;
    const std::string& scenePath(int buildIndex) const;

    // Loads at once (the old scene goes, the new one is built and awakened). False on a bad index
    // or a scene file that cannot be read as a scene.
    bool loadScene(int buildIndex);
    // Set once a scene file could not be loaded at all (the line saying why is logged); the host
    // ends the program then, as nothing playable is left.
    bool loadFailed() const { return loadFailed_; }
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);

    void beginFrame(World& world) override;  // advances pending loads

    static SceneManager& get();

  private:
    bool activate(SceneLoad& load);
    // The parsed scene file when it is one (an object with an "objects" list), else none, logged.
    std::shared_ptr<void> readScene(int buildIndex);
    World& world_;
    Resources& resources_;
    std::vector<std::string> buildList_;
    std::vector<std::shared_ptr<SceneLoad>> pending_;
    bool loadFailed_ = false;
};

}  // namespace platform
