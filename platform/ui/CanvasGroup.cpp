/*
 * Clamps a group's alpha and answers, by walking up the object tree, whether the controls on an
 * object may react.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace platform::ui {

const TypeInfo& CanvasGroup::type() {
    static const TypeInfo info = makeType<CanvasGroup, Component>(
        "CanvasGroup", {property("alpha", &CanvasGroup::alpha, &CanvasGroup::setAlpha),
                        field("blocksRaycasts", &CanvasGroup::blocksRaycasts_),
                        field("interactable", &CanvasGroup::interactable_)});
    return info;
}

void CanvasGroup::setAlpha(float a) {
    alpha_ = clamp01(a);
}

// The walk starts at the object itself, and one enabled group that is not interactable is enough
// to refuse; with no groups at all the answer is true.
bool CanvasGroup::allowsInteraction(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parentObject())
        for (const CanvasGroup* g : o->getComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable_) return false;
    return true;
}

}  // namespace platform::ui
