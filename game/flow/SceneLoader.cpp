/*
 * Loads a scene in the background while a progress bar or a spinner is on show. LoadScene switches
 * on the chosen display and starts LoadRoutine, which waits briefly, polls the load once a frame
 * and hides the display at the end. The object must outlive the scene it replaces, because the
 * routine runs on it; awake arranges that and keeps a single instance.
 */
#include "game/flow/SceneLoader.h"

#include "platform/assets/SceneManager.h"
#include "platform/core/World.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;

const platform::TypeInfo& SceneLoader::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<SceneLoader, platform::Component>(
        "SceneLoader",
        {field("_showProgress", &SceneLoader::_showProgress), field("_loadingGroup", &SceneLoader::_loadingGroup),
         field("_loadingCircle", &SceneLoader::_loadingCircle), field("_progressCircle", &SceneLoader::_progressCircle),
         field("_loadingBar", &SceneLoader::_loadingBar), field("_progressBar", &SceneLoader::_progressBar),
         field("_progressText", &SceneLoader::_progressText)},
        {platform::method("LoadScene", &SceneLoader::LoadScene)});
    return info;
}

// A loader from an earlier scene lives on; a later scene's copy removes itself.
void SceneLoader::awake() {
    if (Instance && Instance.get() != this) {
        // The return matters: without it the copy would take over Instance and be kept across
        // scenes as well.
        world().destroy(gameObject());
        return;
    }
    Instance = this;
    world().keepAcrossScenes(gameObject());
}

void SceneLoader::showProgress(float progress) {
    if (auto* bar = _progressBar.get()) bar->setFillAmount(progress);
    // The cast drops the fraction, so a progress of 0.458 reads "Loading 45%".
    if (auto* text = _progressText.get()) text->setText("Loading " + std::to_string(int(progress * 100)) + "%");
}

void SceneLoader::LoadScene(int sceneIndex) {
    if (auto* group = _loadingGroup.get()) group->setActive(true);
    if (_showProgress) {
        if (auto* bar = _loadingBar.get()) bar->setActive(true);
        showProgress(0);
    } else {
        if (auto* circle = _loadingCircle.get()) circle->setActive(true);
        if (auto* spinner = _progressCircle.get())
            tween::rotateLocalTo(spinner->transform(), {0, 0, -359.5f}, 3.0f, tween::RotateMode::FullAngle)
                .setEase(tween::Ease::Linear);
    }
    startRoutine(LoadRoutine(sceneIndex));
}

platform::Routine SceneLoader::LoadRoutine(int sceneIndex) {
    platform::SceneManager* scenes = world().service<platform::SceneManager>();
    // The display has half a second on screen before the load begins.
    co_await platform::WaitSeconds{0.5f};
    // With no scene service the load is null, and the routine goes straight to hiding the display.
    auto load = scenes ? scenes->loadSceneAsync(sceneIndex) : nullptr;
    if (load) {
        load->priority = -1;  // background work yields to anything else waiting
        // Holds the new scene back until the loop below sees a progress of at least 0.9.
        load->allowSceneActivation = false;
        while (!load->isDone()) {
            if (_showProgress) showProgress(load->progress());
            if (load->progress() >= 0.9f) {
                load->allowSceneActivation = true;
                // The bar jumps to full here, since activation is all that is left. In spinner
                // mode this call still runs and writes to whichever bar and text are assigned.
                showProgress(1);
            }
            co_await platform::NextFrame{};
        }
    }
    // Both displays are switched off whichever was used, and unassigned ones are skipped.
    for (auto* o : {_loadingBar.get(), _loadingCircle.get(), _loadingGroup.get()})
        if (o) o->setActive(false);
    if (auto* circle = _loadingCircle.get()) tween::killTweensOf(*circle, false);
}

}  // namespace Vantorel
