#pragma once
// The weapon bar, as far as the level flow needs it: its buttons go away at the end of a level.
#include "platform/core/Component.h"

namespace Vantorel {

class GunSelector final : public platform::Component {
public:
    PLATFORM_TYPE()
    void DisableAllButtons();

private:
    platform::Ref<platform::GameObject> _buttonsParent;
};

}  // namespace Vantorel
