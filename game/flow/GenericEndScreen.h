#pragma once
// The win or lose screen (isWinScreen): fills in the area, coins and kills, then plays the banner.
#include "game/flow/LevelEndScreenBase.h"
#include "platform/core/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace Vantorel {

class GenericEndScreen final : public LevelEndScreenBase {
  public:
    PLATFORM_TYPE()

    void ShowEndScreen(int levelNumber, double coinsEarned, int killed) override;
    platform::Routine AnimateBanner(int levelNumber, double coinsEarned, int killed);

  private:
    const char* missingElement() const;
    void fillTexts(int levelNumber, double coinsEarned, int killed);
    void appendWinSteps(platform::tween::Sequence& seq);
    void appendLoseSteps(platform::tween::Sequence& seq);
    void appendClosingSteps(platform::tween::Sequence& seq);
    void showEarnedLines();

    platform::Ref<platform::ui::CanvasGroup> _rootCanvasGroup;
    platform::Ref<platform::ui::RectTransform> _banner;
    platform::Ref<platform::ui::CanvasGroup> _bannerCanvasGroup;
    platform::Ref<platform::GameObject> _scaleContainer;
    platform::Ref<platform::ui::Image> _glow;
    // The shine behaviour on the banner; it scrolls while enabled.
    platform::Ref<platform::Component> _scrollingShine;
    platform::Ref<platform::ui::CanvasGroup> _moneyEarnedCanvasGroup;
    platform::Ref<platform::ui::CanvasGroup> _enemiesKilledCanvasGroup;
    platform::Ref<platform::ui::Text> _killText;
};

}  // namespace Vantorel
