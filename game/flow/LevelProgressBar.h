/*
 * Declares the bar's three steps: set the level numbers, set the slider's range, then send
 * progress.
 */
#pragma once
// The level-number display with its progress slider.
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Vantorel {

class LevelProgressBar final : public platform::Component {
public:
    PLATFORM_TYPE()

    void InitProgressBar(int levelNumber);
    void SetProgressBarValues(float minValue, float maxValue);
    void UpdateProgressBar(float value);

private:
    platform::Ref<platform::ui::Slider> _progressSlider;
    platform::Ref<platform::ui::Text> _currentLevelNumber;
    platform::Ref<platform::ui::Text> _nextLevelNumber;
    // Put in front of both level numbers.
    std::string _levelNumberPrefix;
    // True from the moment a range is set until the final fill; updates are dropped while it is
    // false.
    bool _canUpdateProgressBar = false;
};

}  // namespace Vantorel
