/*
 * Plays the boss intro as a single tween sequence and reports its end through a callback.
 * ShowIndicator turns the panel on, puts the texts at their starting sides, then chains the
 * stages: append starts a stage after the previous one, join runs a tween alongside it. The
 * callback runs on both paths, played or skipped, because GameManager starts a boss level from it.
 */
#include "game/flow/BossLevelBanner.h"

#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;
using tween::Ease;

const platform::TypeInfo& BossLevelBanner::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<BossLevelBanner, platform::Component>(
        "BossLevelBanner",
        {field("_bossMainPanel", &BossLevelBanner::_bossMainPanel), field("_bossTopText", &BossLevelBanner::_bossTopText),
         field("_bossBottomText", &BossLevelBanner::_bossBottomText),
         field("_bossTopPanel", &BossLevelBanner::_bossTopPanel),
         field("_bossBottomPanel", &BossLevelBanner::_bossBottomPanel)});
    return info;
}

// Bands in 0-0.2 s, texts in 0.2-0.8, hold to 1.3, texts out 1.3-1.9, bands out 1.6-1.8; the
// callback at 1.9 once the panel is off.
void BossLevelBanner::ShowIndicator(std::function<void()> callback) {
    platform::log("Showing indicator");
    if (auto* panel = _bossMainPanel.get()) panel->setActive(true);
    auto *topText = _bossTopText.get(), *bottomText = _bossBottomText.get();
    auto *topBand = _bossTopPanel.get(), *bottomBand = _bossBottomPanel.get();
    // With a piece missing the banner is skipped, but the callback still runs at once; otherwise
    // the caller would wait for ever.
    if (!topText || !bottomText || !topBand || !bottomBand) {
        platform::logf("{}: the boss banner is missing its texts or bands", gameObject().path());
        if (auto* panel = _bossMainPanel.get()) panel->setActive(false);
        if (callback) callback();
        return;
    }
    // The texts cross in opposite directions: the top one goes from -1000 through 0 to 1000, the
    // bottom one the other way. Only x changes, so each keeps its height.
    topText->setAnchoredPosition({-1000, topText->anchoredPosition().y});
    bottomText->setAnchoredPosition({1000, bottomText->anchoredPosition().y});
    const float topY = topBand->anchoredPosition().y, bottomY = bottomBand->anchoredPosition().y;
    // The band slides from twice its y to that y: one read at 100 starts at 200 and stops at 100.
    auto bandIn = [](platform::ui::RectTransform& band, float y0) {
        return tween::anchorPosYTo(band, y0, 0.2f).setFrom(2 * y0).setEase(Ease::Linear);
    };
    auto seq = tween::sequence();
    seq.append(bandIn(*topBand, topY)).join(bandIn(*bottomBand, bottomY));
    seq.append(tween::anchorPosXTo(*topText, 0, 0.6f).setEase(Ease::OutBack))
        .join(tween::anchorPosXTo(*bottomText, 0, 0.6f).setEase(Ease::OutBack));
    // For a text already at scale 1 this changes nothing visible and serves as the half-second
    // hold; without it the texts would leave as soon as they arrived.
    seq.append(tween::scaleTo(topText->transform(), 1.0f, 0.5f));
    seq.append(tween::anchorPosXTo(*topText, 1000, 0.6f).setEase(Ease::InBack))
        .join(tween::anchorPosXTo(*bottomText, -1000, 0.6f).setEase(Ease::InBack));
    // The delay counts from the start of the texts' exit at 1.3 s, so the top band leaves at 1.6
    // s, towards the doubled y it came from.
    seq.join(tween::anchorPosYTo(*topBand, 2 * topY, 0.2f).setEase(Ease::Linear).setDelay(0.3f))
        .join(tween::anchorPosYTo(*bottomBand, 2 * bottomY, 0.2f).setEase(Ease::Linear));
    // The panel handle and the callback are captured by value, since the sequence ends long after
    // this method has returned.
    seq.onComplete([panel = _bossMainPanel, callback = std::move(callback)] {
        if (panel) panel->setActive(false);
        if (callback) callback();
    });
}

}  // namespace Vantorel
