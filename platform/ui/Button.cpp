/*
 * Turns pointer events and the interactable state into a tint and a click. Down and up events only
 * flip held_ and repaint; a click goes through press(), the same path that code and reflection
 * use. The tint is pushed to the graphic by refreshTint(), so code that changes one of its inputs
 * has to call it afterwards.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace platform::ui {

const TypeInfo& Button::type() {
    static const TypeInfo info = makeType<Button, Component>(
        "Button",
        {property("interactable", &Button::interactable, &Button::setInteractable),
         field("targetGraphic", &Button::targetGraphic_), field("normalTint", &Button::normalTint_),
         field("pressedTint", &Button::pressedTint_), field("disabledTint", &Button::disabledTint_),
         field("onClick", &Button::onClickCalls_)},
        {method("Press", &Button::press)});
    return info;
}

void Button::start() {
    // Falls back to a graphic on the same object only when none was assigned.
    if (!targetGraphic_) targetGraphic_ = getComponent<Graphic>();
    refreshTint();
}

void Button::onDisable() {
    // A button disabled in mid-press would otherwise keep its pressed look if no pointer-up
    // reaches it.
    held_ = false;
    refreshTint();
}

void Button::setInteractable(bool b) {
    interactable_ = b;
    refreshTint();
}

bool Button::isInteractable() const {
    return interactable_ && CanvasGroup::allowsInteraction(gameObject());
}

Graphic* Button::targetGraphic() const {
    return targetGraphic_.get();
}

void Button::setTargetGraphic(Graphic* g) {
    targetGraphic_ = g;
    refreshTint();
}

void Button::refreshTint() {
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    // Not interactable wins over held, and held_ itself is left alone.
    if (!isInteractable())
        g->setTint(disabledTint_);
    else
        g->setTint(held_ ? pressedTint_ : normalTint_);
}

void Button::press() {
    if (!isInteractable()) {
        onRefused.invoke();
        return;
    }
    onClick.invoke();
    // Bound calls run after the onClick listeners.
    invokeAll(onClickCalls_, gameObject());
}

void Button::onPointerDown(const PointerEvent&) {
    held_ = true;
    refreshTint();
}

void Button::onPointerUp(const PointerEvent&) {
    held_ = false;
    refreshTint();
}

void Button::onPointerClick(const PointerEvent&) {
    press();
}

}  // namespace platform::ui
