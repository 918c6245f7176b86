/*
 * Keeps two flags per hint: one says it is on screen, the other that it is finished for good. Init
 * loads the finished flags from the settings and schedules the movement hint, while the looting
 * and healing hints wait for a call from outside. Each Show method opens its hint with true and,
 * with false, closes it and stores it as finished. Because storing happens on closing, a hint
 * still on screen when the game quits comes back next time.
 */
#include "game/tutorial/TutorialManager.h"

#include "game/inventory/InventoryHandler.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Vantorel {

namespace tween = platform::tween;
using platform::ui::CanvasGroup;

const platform::TypeInfo& TutorialManager::type() {
    using T = TutorialManager;
    using platform::field;
    using platform::method;
    static const platform::TypeInfo info = platform::makeType<T, platform::Component>(
        "TutorialManager",
        {field("_movementCanvasGroup", &T::_movementCanvasGroup),
         field("_healingCanvasGroup", &T::_healingCanvasGroup),
         field("_healingHandIcon", &T::_healingHandIcon),
         field("_lootingCanvasGroup", &T::_lootingCanvasGroup),
         field("_lootingHandIcon", &T::_lootingHandIcon), field("_lootingBG", &T::_lootingBG),
         field("_handMovementCurve", &T::_handMovementCurve),
         field("canShowTutorial", &T::canShowTutorial),
         field("hasShownHealing", &T::hasShownHealing),
         field("hasShownLooting", &T::hasShownLooting),
         field("hasShownMovement", &T::hasShownMovement),
         field("isShowingMovement", &T::isShowingMovement),
         field("isShowingHealing", &T::isShowingHealing),
         field("isShowingLooting", &T::isShowingLooting)},
        {method("Init", &T::Init), method("ShowMovementTutorial", &T::ShowMovementTutorial),
         method("ShowLootingTutorial", &T::ShowLootingTutorial)});
    return info;
}

// Only the value 1 counts as shown; absent reads as -1.
bool TutorialManager::loadFlag(const char* key) const {
    // Without a settings store every hint reads as not yet shown, and storeShown does nothing; the
    // member flags then still stop a repeat while this object lives.
    const auto* store = world().service<platform::SettingsStore>();
    return store && store->getInt(key, -1) == 1;
}

void TutorialManager::storeShown(const char* key) {
    if (auto* store = world().service<platform::SettingsStore>()) store->setInt(key, 1);
}

void TutorialManager::Init() {
    // Leaving early skips the flags too, which does no harm because the Show methods test
    // canShowTutorial first.
    if (!canShowTutorial) return;
    hasShownHealing = loadFlag(HAS_SHOWN_HEALING);
    hasShownLooting = loadFlag(HAS_SHOWN_LOOTING);
    hasShownMovement = loadFlag(HAS_SHOWN_MOVEMENT);
    // The game manager calls this while the scene is being made, before this object is live.
    if (isActiveAndEnabled())
        startRoutine(ShowMovementLater());
    else
        _movementPending = true;
}

void TutorialManager::start() {
    // If Init could start the routine itself, nothing is pending; starting it here as well would
    // run the movement hint twice.
    if (!_movementPending) return;
    _movementPending = false;
    startRoutine(ShowMovementLater());
}

platform::Routine TutorialManager::ShowMovementLater() {
    co_await platform::WaitSeconds{0.25f};
    // Runs for returning players too; the call does nothing once the movement hint has been
    // finished.
    ShowMovementTutorial(true);
}

// A touch closes the first hint on screen, in the order movement, healing, looting.
void TutorialManager::update() {
    if (!canShowTutorial) return;
    const auto* input = world().service<platform::Input>();
    if (!input || !input->pointerDown()) return;
    // One touch closes one hint. With movement and looting both on screen, the first touch ends
    // movement and the second ends looting; the flag drops at once, so the second need not wait
    // for the fade.
    if (isShowingMovement)
        ShowMovementTutorial(false);
    else if (isShowingHealing)
        ShowHealingTutorial(false, nullptr);
    else if (isShowingLooting)
        ShowLootingTutorial(false);
}

void TutorialManager::fadeIn(CanvasGroup* group) {
    if (!group) return;
    // Needed before the fade because fadeOut leaves the group switched off.
    group->gameObject().setActive(true);
    tween::fadeTo(*group, 1, 0.3f).setEase(tween::Ease::OutSine);
}

void TutorialManager::fadeOut(CanvasGroup* group, float duration, std::function<void()> done) {
    if (!group) {
        // The follow-up runs even without a group; otherwise a missing looting panel would leave
        // the inventory's close button hidden.
        if (done) done();
        return;
    }
    tween::fadeTo(*group, 0, duration)
        .setEase(tween::Ease::OutSine)
        .onComplete([group = platform::Ref<CanvasGroup>(group), done = std::move(done)] {
            // The group may be destroyed during the fade, so it is held by reference and tested;
            // the follow-up runs either way.
            if (group) group->gameObject().setActive(false);
            if (done) done();
        });
}

void TutorialManager::ShowMovementTutorial(bool value) {
    // Once finished, both opening and closing are ignored. Before that, a call with false finishes
    // the hint even if it was never opened.
    if (!canShowTutorial || hasShownMovement) return;
    isShowingMovement = value;
    if (value) return fadeIn(_movementCanvasGroup.get());
    fadeOut(_movementCanvasGroup.get(), 0.07f);
    storeShown(HAS_SHOWN_MOVEMENT);
    hasShownMovement = true;
}

void TutorialManager::ShowHealingTutorial(bool value, platform::ui::RectTransform* element) {
    if (!canShowTutorial || hasShownHealing) return;
    isShowingHealing = value;
    if (value) {
        // Takes the element's position once and does not follow later moves. Without an element
        // the hint still appears, with the hand where it was.
        if (auto* hand = _healingHandIcon.get(); hand && element)
            tween::anchorPosTo(*hand, element->anchoredPosition(), 0.2f);
        return fadeIn(_healingCanvasGroup.get());
    }
    // Closing this hint closes the inventory as well, with the same touch.
    if (InventoryHandler* handler = InventoryHandler::Instance.get()) handler->CloseInventory();
    fadeOut(_healingCanvasGroup.get(), 0.3f);
    storeShown(HAS_SHOWN_HEALING);
    hasShownHealing = true;
}

void TutorialManager::showCloseButton(bool show) {
    const InventoryHandler* handler = InventoryHandler::Instance.get();
    if (auto* button = handler ? handler->closeInventoryButton() : nullptr)
        button->gameObject().setActive(show);
}

// The hand moves up, waits, and jumps back down, forever.
void TutorialManager::startHandLoop() {
    auto* hand = _lootingHandIcon.get();
    if (!hand) return;
    // Kept in a member so that closing the hint can stop the loop.
    seq = tween::sequence();
    auto up = tween::anchorPosYTo(*hand, 300, 1.2f);
    if (_handMovementCurve.empty())
        up.setEase(tween::Ease::OutQuad);
    else
        up.setEase(_handMovementCurve);
    // One pass lasts 1.2 + 0.7 + 0 = 1.9 s. The first rise starts wherever the hand stands, later
    // ones from -300, where the zero-length step puts it.
    seq.append(up)
        .appendInterval(0.7f)
        .append(tween::anchorPosYTo(*hand, -300, 0).setEase(tween::Ease::Linear))
        .setLoops(-1, tween::LoopKind::Restart);
    // The loop never completes by itself, so it is also tied to this component, not only to the
    // closing of the hint.
    seq.linkTo(*this);
}

// The chest cannot be closed while the hint shows.
void TutorialManager::ShowLootingTutorial(bool value) {
    if (!canShowTutorial || hasShownLooting) return;
    isShowingLooting = value;
    if (value) {
        // The button returns only when the closing fade has ended, about 0.3 s after the touch.
        showCloseButton(false);
        fadeIn(_lootingCanvasGroup.get());
        if (auto* bg = _lootingBG.get()) bg->setActive(true);
        return startHandLoop();
    }
    // An endless loop has to be stopped by hand, or it would go on moving the hand of a hidden
    // panel.
    seq.kill();
    if (auto* bg = _lootingBG.get()) bg->setActive(false);
    fadeOut(_lootingCanvasGroup.get(), 0.3f, [self = platform::Ref<TutorialManager>(this)] {
        if (self) self->showCloseButton(true);
    });
    // Stored before the fade ends, so quitting during those 0.3 s still counts as seen.
    storeShown(HAS_SHOWN_LOOTING);
    hasShownLooting = true;
}

}  // namespace Vantorel
