/*
 * Runs a layout pass as two recursive walks, the first settling sizes before the second places
 * anything by them. Both step through the same child filter, so they cover the same objects as
 * long as the tree does not change between them.
 */
#include "platform/ui/UiLayout.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/ContentFitter.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

namespace {

template <class F>
void forActiveChildRects(RectTransform& rt, F&& f) {
    // A child that is inactive or has no rectangle is passed over together with everything below
    // it.
    for (Transform* child : rt.transform().children())
        if (child->gameObject().activeSelf())
            if (auto* c = RectTransform::of(child->gameObject())) f(*c);
}

// By the type table rather than a cast on each component: this runs for every object laid out.
template <class T>
T* enabledOn(const RectTransform& rt) {
    auto* c = static_cast<T*>(rt.gameObject().getComponent(T::type()));
    return c && c->enabled() ? c : nullptr;
}

void fitUpwards(RectTransform& rt) {
    // Children go first, so a fitter that measures them finds their final sizes.
    forActiveChildRects(rt, fitUpwards);
    if (auto* fitter = enabledOn<ContentFitter>(rt)) fitter->fit();
}

void placeDownwards(RectTransform& rt) {
    rt.applyToTransform();
    // Arranged before the descent, so each child is applied with the place its group gave it.
    if (auto* group = enabledOn<LayoutGroup>(rt)) group->arrange();
    forActiveChildRects(rt, placeDownwards);
}

}  // namespace

void rebuildLayoutImmediate(RectTransform& root) {
    fitUpwards(root);
    placeDownwards(root);
}

}  // namespace platform::ui
