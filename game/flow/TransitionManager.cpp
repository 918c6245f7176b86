/*
 * Animates a full-screen image between hidden (0) and covering (1), by alpha or by scale.
 * StartTransition brings the cover up, and StopTransition takes it away and then switches the
 * panel off. Both go through cover() and run the caller's callback once the tween completes.
 */
#include "game/flow/TransitionManager.h"

#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;

const platform::TypeInfo& TransitionManager::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<TransitionManager, platform::Component>(
        "TransitionManager",
        {field("_type", &TransitionManager::_type), field("_transitionPanel", &TransitionManager::_transitionPanel),
         field("_transitionImage", &TransitionManager::_transitionImage)});
    return info;
}

// Zoom starts from the opposite scale at once; fade goes on from the image's current alpha.
tween::Tween TransitionManager::cover(float to, float duration) {
    // Dereferenced without a test, so callers must check the image first, as both do.
    platform::ui::Image& image = *_transitionImage;
    if (_type == TransitionType::Zoom) {
        // Covering (to = 1) starts at scale 0 and uncovering (to = 0) starts at scale 1, whatever
        // scale the image had before.
        image.transform().setLocalScale(platform::Vec3(1 - to));
        return tween::scaleTo(image.transform(), to, duration).setEase(tween::Ease::Linear);
    }
    return tween::fadeTo(image, to, duration).setEase(tween::Ease::Linear);
}

void TransitionManager::StopTransition(float duration, std::function<void()> callback) {
    if (auto* panel = _transitionPanel.get()) panel->setActive(true);
    if (!_transitionImage) {
        platform::logf("{}: the transition has no image", gameObject().path());
        if (auto* panel = _transitionPanel.get()) panel->setActive(false);
        // The callback runs even without an image, so a caller waiting on it still carries on.
        if (callback) callback();
        return;
    }
    // The lambda keeps its own copy of the panel reference and tests it again, as the panel may be
    // gone when the tween ends. The panel goes off before the callback runs.
    cover(0, duration).onComplete([panel = _transitionPanel, callback = std::move(callback)] {
        if (panel) panel->setActive(false);
        if (callback) callback();
    });
}

// The panel stays up: the cover hides the scene until it is replaced.
void TransitionManager::StartTransition(float duration, std::function<void()> callback) {
    if (auto* panel = _transitionPanel.get()) panel->setActive(true);
    if (!_transitionImage) {
        platform::logf("{}: the transition has no image", gameObject().path());
        // Unlike in StopTransition, the panel is left on here too.
        if (callback) callback();
        return;
    }
    cover(1, duration).onComplete([callback = std::move(callback)] {
        if (callback) callback();
    });
}

}  // namespace Vantorel
