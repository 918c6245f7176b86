#pragma once
// An end screen (win or lose): shows the level number, the coins earned and the enemies killed.
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace Vantorel {

class LevelEndScreenBase : public platform::Component {
public:
    PLATFORM_TYPE()
    virtual void ShowEndScreen(int levelNumber, double coinsEarned, int killed);

    int shownLevelNumber() const { return _shownLevel; }
    double shownCoins() const { return _shownCoins; }
    int shownKills() const { return _shownKills; }

protected:
    platform::Ref<platform::GameObject> _screenPanel;
    platform::Ref<platform::ui::Text> _levelText, _coinsText, _killsText;
    std::string _levelPrefix = "LEVEL ";

private:
    int _shownLevel = 0;
    double _shownCoins = 0;
    int _shownKills = 0;
};

}  // namespace Vantorel
