/*
 * Resizes a rectangle to the preferred size of the layout group or text on the same object.
 * Changing the fit, or switching the component on or off, only touches the rectangle; the size is
 * worked out and set when fit() runs.
 */
#include "platform/ui/ContentFitter.h"

#include "platform/core/GameObject.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform::ui {

const TypeInfo& ContentFitter::type() {
    static const TypeInfo info = makeType<ContentFitter, Component>(
        "ContentFitter", {field("horizontalFit", &ContentFitter::horizontal_),
                          field("verticalFit", &ContentFitter::vertical_)});
    return info;
}

void ContentFitter::onEnable() {
    RectTransform::touch(*this);
}
void ContentFitter::onDisable() {
    RectTransform::touch(*this);
}

void ContentFitter::setFit(FitMode horizontal, FitMode vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
    RectTransform::touch(*this);
}

// Components are found by the type table rather than casts: fitting runs at every layout.
void ContentFitter::fit() {
    auto* rt = RectTransform::of(gameObject());
    if (!rt) return;
    // Starting from the current size means that an object with neither a group nor a text is asked
    // to keep the size it has.
    Vec2 preferred = rt->size();
    const auto* group =
        static_cast<const LayoutGroup*>(gameObject().getComponent(LayoutGroup::type()));
    // An enabled group wins over a text on the same object; a disabled group is passed over and
    // the text is measured.
    if (group && group->enabled())
        preferred = group->preferredSize();
    else if (auto* text = static_cast<Text*>(gameObject().getComponent(Text::type())))
        preferred = text->preferredSize();
    if (horizontal_ == FitMode::PreferredSize) rt->setSizeWithCurrentAnchors(0, preferred.x);
    if (vertical_ == FitMode::PreferredSize) rt->setSizeWithCurrentAnchors(1, preferred.y);
}

}  // namespace platform::ui
