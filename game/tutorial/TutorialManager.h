#pragma once
// One-time hints over the level's interface: movement at the start of the first level, looting
// the first time a chest opens, and healing. Each fades in, stays until the next touch anywhere,
// fades out and is then stored as shown, so it never returns.
#include <functional>

#include "platform/core/Component.h"
#include "platform/tween/Curve.h"
#include "platform/tween/Tween.h"

namespace platform::ui {
class CanvasGroup;
class RectTransform;
}  // namespace platform::ui

namespace Vantorel {

class TutorialManager final : public platform::Component {
  public:
    PLATFORM_TYPE()

    inline static const char* HAS_SHOWN_HEALING = "HasShownHealing";
    inline static const char* HAS_SHOWN_LOOTING = "HasShownLooting";
    inline static const char* HAS_SHOWN_MOVEMENT = "HasShownMovement";

    bool canShowTutorial = true;
    bool hasShownHealing = false;
    bool hasShownLooting = false;
    bool hasShownMovement = false;
    bool isShowingMovement = false;
    bool isShowingHealing = false;
    bool isShowingLooting = false;

    void Init();
    void ShowMovementTutorial(bool value);
    void ShowLootingTutorial(bool value);
    void ShowHealingTutorial(bool value, platform::ui::RectTransform* element);

    void start() override;
    void update() override;

  private:
    platform::Routine ShowMovementLater();
    bool loadFlag(const char* key) const;
    void storeShown(const char* key);
    void fadeIn(platform::ui::CanvasGroup* group);
    // Fades out and switches the group off at the end, then runs `done` when given.
    void fadeOut(platform::ui::CanvasGroup* group, float duration, std::function<void()> done = {});
    void showCloseButton(bool show);
    void startHandLoop();

    platform::Ref<platform::ui::CanvasGroup> _movementCanvasGroup;
    platform::Ref<platform::ui::CanvasGroup> _healingCanvasGroup;
    platform::Ref<platform::ui::RectTransform> _healingHandIcon;
    platform::Ref<platform::ui::CanvasGroup> _lootingCanvasGroup;
    platform::Ref<platform::ui::RectTransform> _lootingHandIcon;
    platform::Ref<platform::GameObject> _lootingBG;
    platform::tween::Curve _handMovementCurve;
    platform::tween::Sequence seq;
    bool _movementPending = false;
};

}  // namespace Vantorel
