/*
 * Writes the level's results into the end screen and plays its banner as one tween sequence.
 * ShowEndScreen runs the base class's part first, then starts AnimateBanner, which fills the
 * texts, checks that the needed elements are wired and builds the sequence: a root fade, the win
 * or lose steps, then the closing steps. The order of those calls is the order on screen, since
 * each helper adds to the end of the same sequence. When a needed element is missing, the texts
 * are still filled and the button appears without animation.
 */
#include "game/flow/GenericEndScreen.h"

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/UiLayout.h"

namespace Vantorel {

namespace tween = platform::tween;
using tween::Ease;

const platform::TypeInfo& GenericEndScreen::type() {
    using platform::field;
    using S = GenericEndScreen;
    static const platform::TypeInfo info = platform::makeType<S, LevelEndScreenBase>(
        "GenericEndScreen",
        {field("_rootCanvasGroup", &S::_rootCanvasGroup), field("_banner", &S::_banner),
         field("_bannerCanvasGroup", &S::_bannerCanvasGroup),
         field("_scaleContainer", &S::_scaleContainer), field("_glow", &S::_glow),
         field("_scrollingShine", &S::_scrollingShine),
         field("_moneyEarnedCanvasGroup", &S::_moneyEarnedCanvasGroup),
         field("_enemiesKilledCanvasGroup", &S::_enemiesKilledCanvasGroup),
         field("_killText", &S::_killText)});
    return info;
}

void GenericEndScreen::ShowEndScreen(int levelNumber, double coinsEarned, int killed) {
    LevelEndScreenBase::ShowEndScreen(levelNumber, coinsEarned, killed);
    startRoutine(AnimateBanner(levelNumber, coinsEarned, killed));
}

// The name of the first element the banner needs that the scene did not wire, or null.
const char* GenericEndScreen::missingElement() const {
    // The step builders dereference these without a check, so an element they come to use that way
    // must be listed here too. `_scrollingShine` and `_killText` are left out because their uses
    // test for null. The first gap in this order is the one reported.
    const std::pair<bool, const char*> needed[] = {
        {bool(_rootCanvasGroup), "_rootCanvasGroup"},
        {bool(_banner), "_banner"},
        {bool(_bannerCanvasGroup), "_bannerCanvasGroup"},
        {bool(_scaleContainer), "_scaleContainer"},
        {bool(_glow), "_glow"},
        {bool(_moneyEarnedCanvasGroup), "_moneyEarnedCanvasGroup"},
        {bool(_enemiesKilledCanvasGroup), "_enemiesKilledCanvasGroup"},
        {bool(interactionButton), "interactionButton"},
    };
    for (const auto& [present, name] : needed)
        if (!present) return name;
    return nullptr;
}

// All at once when it starts: the sequence does the waiting.
platform::Routine GenericEndScreen::AnimateBanner(int levelNumber, double coinsEarned, int killed) {
    fillTexts(levelNumber, coinsEarned, killed);
    if (const char* missing = missingElement()) {
        // Without the banner the player must still be able to go on.
        platform::logf("{}: the end screen has no {}; showing the continue button at once",
                       gameObject().path(), missing);
        // The button may itself be the missing element, so it is tested again here.
        if (auto* button = interactionButton.get())
            button->transform().setLocalScale(platform::Vec3(1));
        co_return;
    }
    auto seq = tween::sequence();
    seq.setTarget(gameObject());
    // Only this fade sets its own start value; the later tweens give just an end value and move
    // from whatever the element holds.
    seq.append(tween::fadeTo(*_rootCanvasGroup, 1, 0.3f).setFrom(0.0f).setEase(Ease::Linear));
    if (isWinScreen)
        appendWinSteps(seq);
    else
        appendLoseSteps(seq);
    appendClosingSteps(seq);
    // Nothing here awaits, so it is the co_return statements that make this function a coroutine.
    co_return;
}

void GenericEndScreen::fillTexts(int levelNumber, double coinsEarned, int killed) {
    // Up to 15 significant digits without trailing zeros: 250.0 gives "+250" and 12.5 gives
    // "+12.5". From 1e15 on the format turns to an exponent.
    if (auto* text = moneyEarnedText.get())
        text->setText(fmt::format("+{:.15g} <sprite=0>", coinsEarned));
    if (auto* text = _killText.get()) text->setText(fmt::format("X{}<sprite=0>", killed));
    // The coin line's container must fit the new text before anything shows.
    if (auto* line = moneyEarnedTransform.get()) platform::ui::rebuildLayoutImmediate(*line);
    if (auto* text = headerText.get())
        text->setText(
            fmt::format("AREA {}\n{}", levelNumber, isWinScreen ? "COMPLETED" : "FAILED"));
}

void GenericEndScreen::appendWinSteps(tween::Sequence& seq) {
    platform::Transform& container = _scaleContainer->transform();
    seq.append(tween::anchorPosXTo(*_banner, 0, 0.3f));
    // The haptics, glow and confetti wait for the peak of the scale-up, 0.2 s after the banner has
    // slid in.
    seq.append(tween::scaleTo(container, 1.15f, 0.2f).setEase(Ease::Linear).onComplete([this] {
        PlayHaptics(true);
        if (auto* glow = _glow.get()) glow->gameObject().setActive(true);
        ShowConfetti();
    }));
    seq.append(tween::fadeTo(*_glow, 0, 0.35f).setEase(Ease::Linear));
    // Joined to the glow's fade, so both take the same 0.35 s; the earned lines start when the
    // container is back at 1.
    seq.join(tween::scaleTo(container, 1.0f, 0.35f).setEase(Ease::Linear).onComplete([this] {
        showEarnedLines();
    }));
}

// The coin and kill lines fade in on their own, after the banner has settled.
void GenericEndScreen::showEarnedLines() {
    if (auto* shine = _scrollingShine.get()) shine->setEnabled(true);
    tween::fadeTo(*_moneyEarnedCanvasGroup, 1, 0.25f).setEase(Ease::OutQuad);
    tween::fadeTo(*_enemiesKilledCanvasGroup, 1, 0.25f).setEase(Ease::OutQuad).setDelay(0.2f);
}

void GenericEndScreen::appendLoseSteps(tween::Sequence& seq) {
    platform::Transform& container = _scaleContainer->transform();
    seq.append(tween::anchorPosXTo(*_banner, 0, 0.35f).setEase(Ease::OutQuad));
    seq.join(tween::fadeTo(*_moneyEarnedCanvasGroup, 1, 0.25f).setEase(Ease::OutQuad));
    seq.append(tween::fadeTo(*_enemiesKilledCanvasGroup, 1, 0.25f).setEase(Ease::OutQuad));
    // With a duration of 0 the container jumps to 1.15, and the next step shrinks it back over
    // 0.35 s, which gives a single knock.
    seq.append(tween::scaleTo(container, 1.15f, 0).setEase(Ease::Linear).onComplete([this] {
        PlayHaptics(false);
    }));
    seq.append(tween::scaleTo(container, 1.0f, 0.35f).setEase(Ease::Linear));
}

void GenericEndScreen::appendClosingSteps(tween::Sequence& seq) {
    // Joins the last step the win or lose part appended, the 0.35 s settling of the container, so
    // this must be called after one of them.
    seq.join(tween::fadeTo(*_bannerCanvasGroup, 1, 0.35f).setEase(Ease::Linear));
    seq.append(tween::scaleTo(interactionButton->transform(), 1.0f, 0.3f)
                   .setEase(Ease::OutBack)
                   .setDelay(0.5f));
}

}  // namespace Vantorel
