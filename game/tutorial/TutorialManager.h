#pragma once
// First-run hints; the level flow only initialises it.
#include "platform/core/Component.h"

namespace Vantorel {

class TutorialManager final : public platform::Component {
public:
    PLATFORM_TYPE()
    void Init();
    bool initialised() const { return _initialised; }

private:
    bool _initialised = false;
};

}  // namespace Vantorel
