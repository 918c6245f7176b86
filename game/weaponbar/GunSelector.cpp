#include "game/weaponbar/GunSelector.h"

#include "platform/core/GameObject.h"

namespace Vantorel {

const platform::TypeInfo& GunSelector::type() {
    static const platform::TypeInfo info = platform::makeType<GunSelector, platform::Component>(
        "GunSelector", {platform::field("_buttonsParent", &GunSelector::_buttonsParent)},
        {platform::method("DisableAllButtons", &GunSelector::DisableAllButtons)});
    return info;
}

void GunSelector::DisableAllButtons() {
    platform::GameObject* parent = _buttonsParent.get();
    if (!parent) return;
    for (size_t i = 0; i < parent->childCount(); ++i) parent->child(i).setActive(false);
}

}  // namespace Vantorel
