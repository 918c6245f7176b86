/*
 * Gives the concrete layouts what they share: the list of children to place, the group's own size
 * and the point where the aligned block starts. Changing a setting, or turning the group on or
 * off, touches the rectangle and does not arrange anything by itself.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

const std::vector<FieldInfo>& Padding::fields() {
    static const std::vector<FieldInfo> f = {
        field("left", &Padding::left), field("right", &Padding::right), field("top", &Padding::top),
        field("bottom", &Padding::bottom)};
    return f;
}

const TypeInfo& LayoutGroup::type() {
    static const TypeInfo info = makeType<LayoutGroup, Component>(
        "LayoutGroup", {field("padding", &LayoutGroup::padding_),
                        field("childAlignment", &LayoutGroup::childAlignment_)});
    return info;
}

void LayoutGroup::onEnable() {
    RectTransform::touch(*this);
}
void LayoutGroup::onDisable() {
    RectTransform::touch(*this);
}

void LayoutGroup::setPadding(const Padding& p) {
    padding_ = p;
    RectTransform::touch(*this);
}

void LayoutGroup::setChildAlignment(Alignment a) {
    childAlignment_ = a;
    RectTransform::touch(*this);
}

const std::vector<RectTransform*>& LayoutGroup::layoutChildren() const {
    // This empties the list that an earlier caller may still hold by reference, so a loop over it
    // must not call this again, directly or through preferredSize().
    children_.clear();
    for (Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf()) continue;
        if (auto* rt = RectTransform::of(child->gameObject())) children_.push_back(rt);
    }
    return children_;
}

Vec2 LayoutGroup::ownSize() const {
    const auto* rt = RectTransform::of(gameObject());
    return rt ? rt->size() : Vec2(0);
}

Vec2 LayoutGroup::blockOffset(Vec2 content) const {
    const Vec2 room = ownSize() - padding_.total();
    // The spare room is shared out by the alignment. With a width of 400, padding of 10 on both
    // sides and content of 300, 80 is spare, and a fraction of 0.5 starts the block at 10 + 40 =
    // 50. Content that is too wide makes the spare room negative and sticks out.
    return Vec2(padding_.left, padding_.top) +
           (room - content) * alignmentFraction(childAlignment_);
}

}  // namespace platform::ui
