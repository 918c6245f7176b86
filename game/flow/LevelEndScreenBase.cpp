#include "game/flow/LevelEndScreenBase.h"

#include <fmt/format.h>

namespace Vantorel {

const platform::TypeInfo& LevelEndScreenBase::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<LevelEndScreenBase, platform::Component>(
        "LevelEndScreenBase",
        {field("_screenPanel", &LevelEndScreenBase::_screenPanel), field("_levelText", &LevelEndScreenBase::_levelText),
         field("_coinsText", &LevelEndScreenBase::_coinsText), field("_killsText", &LevelEndScreenBase::_killsText),
         field("_levelPrefix", &LevelEndScreenBase::_levelPrefix)},
        {platform::method("ShowEndScreen", &LevelEndScreenBase::ShowEndScreen)});
    return info;
}

void LevelEndScreenBase::ShowEndScreen(int levelNumber, double coinsEarned, int killed) {
    _shownLevel = levelNumber;
    _shownCoins = coinsEarned;
    _shownKills = killed;
    if (auto* panel = _screenPanel.get()) panel->setActive(true);
    if (auto* t = _levelText.get()) t->setText(_levelPrefix + std::to_string(levelNumber));
    if (auto* t = _coinsText.get()) t->setText(fmt::format("{}", coinsEarned));
    if (auto* t = _killsText.get()) t->setText(std::to_string(killed));
}

}  // namespace Vantorel
