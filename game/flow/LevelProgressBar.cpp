/*
 * Shows the current and next level numbers and moves a slider towards reported progress.
 * InitProgressBar writes the numbers and empties the bar, SetProgressBarValues sets the range and
 * lets updates through, and UpdateProgressBar animates to each value. A shared flag blocks updates
 * until a range is set and again after the final fill.
 */
#include "game/flow/LevelProgressBar.h"

#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;

const platform::TypeInfo& LevelProgressBar::type() {
    using platform::field;
    using platform::method;
    static const platform::TypeInfo info = platform::makeType<LevelProgressBar, platform::Component>(
        "LevelProgressBar",
        {field("_progressSlider", &LevelProgressBar::_progressSlider),
         field("_currentLevelNumber", &LevelProgressBar::_currentLevelNumber),
         field("_nextLevelNumber", &LevelProgressBar::_nextLevelNumber),
         field("_levelNumberPrefix", &LevelProgressBar::_levelNumberPrefix),
         field("_canUpdateProgressBar", &LevelProgressBar::_canUpdateProgressBar)},
        {method("InitProgressBar", &LevelProgressBar::InitProgressBar),
         method("SetProgressBarValues", &LevelProgressBar::SetProgressBarValues),
         method("UpdateProgressBar", &LevelProgressBar::UpdateProgressBar)});
    return info;
}

void LevelProgressBar::InitProgressBar(int levelNumber) {
    if (auto* slider = _progressSlider.get()) slider->setValue(0);
    // With the prefix "L", level 4 gives "L4" here and "L5" on the next label.
    if (auto* current = _currentLevelNumber.get()) current->setText(_levelNumberPrefix + std::to_string(levelNumber));
    if (auto* next = _nextLevelNumber.get()) next->setText(_levelNumberPrefix + std::to_string(levelNumber + 1));
}

void LevelProgressBar::SetProgressBarValues(float minValue, float maxValue) {
    if (auto* slider = _progressSlider.get()) slider->setRange(minValue, maxValue);
    // This also reopens a bar that the final fill has closed.
    _canUpdateProgressBar = true;
}

// -1 is the final fill: the bar goes to its maximum and stops following.
void LevelProgressBar::UpdateProgressBar(float value) {
    if (!_canUpdateProgressBar) return;
    auto* slider = _progressSlider.get();
    // With a range of 0 to 40, -1 is replaced by 40 and later calls return early. The match is
    // exact, so -1 can't serve as an ordinary progress value.
    if (value == -1) {
        _canUpdateProgressBar = false;
        if (slider) value = slider->maxValue();
    }
    if (slider) tween::valueTo(*slider, value, 0.1f).setEase(tween::Ease::Linear);
}

}  // namespace Vantorel
