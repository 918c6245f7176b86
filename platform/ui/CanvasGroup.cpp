#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace platform::ui {

const TypeInfo& CanvasGroup::type() {
    static const TypeInfo info = makeType<CanvasGroup, Component>(
        "CanvasGroup",
        {property("alpha", &CanvasGroup::alpha, &CanvasGroup::setAlpha),
         property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::setBlocksRaycasts),
         field("interactable", &CanvasGroup::interactable_)});
    return info;
}

// Both are read by the interface's walk of the tree, which is kept until the tree changes.
void CanvasGroup::setAlpha(float a) {
    a = clamp01(a);
    if (alpha_ == a) return;
    alpha_ = a;
    noteTreeEdit();
}
void CanvasGroup::setBlocksRaycasts(bool b) {
    if (blocksRaycasts_ == b) return;
    blocksRaycasts_ = b;
    noteTreeEdit();
}

bool CanvasGroup::allowsInteraction(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parentObject())
        for (const CanvasGroup* g : o->getComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable_) return false;
    return true;
}

}  // namespace platform::ui
