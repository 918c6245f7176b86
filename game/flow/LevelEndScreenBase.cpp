/*
 * Stores a finished level's figures and makes the screen's own object active, while confetti and
 * the haptic stay separate calls. Nothing here writes to the texts; the stored figures are read
 * back through the getters in the header.
 */
#include "game/flow/LevelEndScreenBase.h"

#include "platform/services/Haptics.h"

namespace Vantorel {

const platform::TypeInfo& LevelEndScreenBase::type() {
    using platform::field;
    using platform::method;
    using S = LevelEndScreenBase;
    static const platform::TypeInfo info = platform::makeType<S, platform::Component>(
        "LevelEndScreenBase",
        {field("_confetti", &S::_confetti), field("isWinScreen", &S::isWinScreen),
         field("headerText", &S::headerText), field("interactionButton", &S::interactionButton),
         field("moneyEarnedTransform", &S::moneyEarnedTransform),
         field("moneyEarnedText", &S::moneyEarnedText)},
        {method("ShowEndScreen", &S::ShowEndScreen), method("ShowConfetti", &S::ShowConfetti),
         method("PlayHaptics", &S::PlayHaptics)});
    return info;
}

void LevelEndScreenBase::ShowEndScreen(int levelNumber, double coinsEarned, int killed) {
    // The figures are stored before the object becomes active, so code that runs on activation can
    // already read them.
    _shownLevel = levelNumber;
    _shownCoins = coinsEarned;
    _shownKills = killed;
    gameObject().setActive(true);
}

void LevelEndScreenBase::ShowConfetti() {
    // Confetti is optional: a screen with no object assigned skips it.
    if (auto* confetti = _confetti.get()) confetti->setActive(true);
}

void LevelEndScreenBase::PlayHaptics(bool isSuccess) {
    using platform::services::HapticPreset;
    // The choice follows the argument alone; isWinScreen isn't consulted.
    platform::services::Haptics::of(world()).play(isSuccess ? HapticPreset::Success
                                                            : HapticPreset::Failure);
}

}  // namespace Vantorel
