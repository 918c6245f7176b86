/*
 * Builds the mask's type description once; it lists no properties.
 */
#include "platform/ui/RectMask.h"

namespace platform::ui {

const TypeInfo& RectMask::type() {
    static const TypeInfo info = makeType<RectMask, Component>("RectMask");
    return info;
}

}  // namespace platform::ui
