#pragma once
// What both end screens share: the header, the coin line, the continue button, confetti and the
// end haptic. The screen's own object is inactive during play.
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Vantorel {

class LevelEndScreenBase : public platform::Component {
  public:
    PLATFORM_TYPE()

    bool isWinScreen = false;

    virtual void ShowEndScreen(int levelNumber, double coinsEarned, int killed);
    void ShowConfetti();
    // Straight to the device: the end of a level is never throttled.
    void PlayHaptics(bool isSuccess);

    platform::GameObject* continueButton() const { return interactionButton.get(); }
    int shownLevelNumber() const { return _shownLevel; }
    double shownCoins() const { return _shownCoins; }
    int shownKills() const { return _shownKills; }

  protected:
    platform::Ref<platform::GameObject> _confetti;
    platform::Ref<platform::ui::Text> headerText;
    platform::Ref<platform::GameObject> interactionButton;
    platform::Ref<platform::ui::RectTransform> moneyEarnedTransform;
    platform::Ref<platform::ui::Text> moneyEarnedText;

  private:
    int _shownLevel = 0;
    double _shownCoins = 0;
    int _shownKills = 0;
};

}  // namespace Vantorel
