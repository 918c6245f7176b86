/*
 * Holds what drawn elements share: their colours and a mesh that is built on demand. Setters raise
 * a version through assign(), and mesh() compares that version and the rectangle with those of the
 * last build before it calls the subclass's buildMesh().
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

const TypeInfo& Graphic::type() {
    static const TypeInfo info = makeType<Graphic, Component>(
        "Graphic", {property("color", &Graphic::color, &Graphic::setColor),
                    field("raycastTarget", &Graphic::raycastTarget_)});
    return info;
}

void Graphic::awake() {
    if (!getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
}

void Graphic::setColor(Color c) {
    assign(color_, c);
}
void Graphic::setTint(Color c) {
    assign(tint_, c);
}

Color Graphic::drawColor() const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
}

RectTransform* Graphic::rectTransform() const {
    return getComponent<RectTransform>();
}

const UiMesh& Graphic::mesh() {
    const RectTransform* rt = rectTransform();
    const UiRectF r = rt ? rt->rect() : UiRectF{};
    // version_ starts at 1 and meshVersion_ at 0, so the first call builds even for an empty
    // rectangle.
    if (meshVersion_ != version_ || r.min != meshRect_.min || r.size != meshRect_.size) {
        mesh_.clear();
        buildMesh(mesh_, r);
        meshVersion_ = version_;
        meshRect_ = r;
    }
    return mesh_;
}

}  // namespace platform::ui
