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
    for (Transform* child : rt.transform().children())
        if (child->gameObject().activeSelf())
            if (auto* c = child->gameObject().getComponent<RectTransform>()) f(*c);
}

void fitUpwards(RectTransform& rt) {
    forActiveChildRects(rt, fitUpwards);
    if (auto* fitter = rt.getComponent<ContentFitter>(); fitter && fitter->enabled()) fitter->fit();
}

void placeDownwards(RectTransform& rt) {
    rt.applyToTransform();
    if (auto* group = rt.getComponent<LayoutGroup>(); group && group->enabled()) group->arrange();
    forActiveChildRects(rt, placeDownwards);
}

}  // namespace

void rebuildLayoutImmediate(RectTransform& root) {
    fitUpwards(root);
    placeDownwards(root);
}

}  // namespace platform::ui
