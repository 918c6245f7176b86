/*
 * Switches the bin between its open and closed pictures.
 */
#include "game/inventory/DeleteButton.h"

namespace Vantorel {

const platform::TypeInfo& DeleteButton::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<DeleteButton, platform::Component>(
        "DeleteButton",
        {field("_openIcon", &DeleteButton::_openIcon),
         field("_closedIcon", &DeleteButton::_closedIcon)},
        {platform::method("OpenBin", &DeleteButton::OpenBin)});
    return info;
}

void DeleteButton::OpenBin(bool value) {
    // The two icons get opposite states, so one shows at a time; either may be unassigned, and the
    // other still switches.
    if (auto* open = _openIcon.get()) open->setActive(value);
    if (auto* closed = _closedIcon.get()) closed->setActive(!value);
}

}  // namespace Vantorel
