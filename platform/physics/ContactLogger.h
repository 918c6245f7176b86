#pragma once
// Writes every contact report its object gets to the engine log, one line each:
// "<object>: trigger enter <other>", "... trigger stay ...", "... trigger exit ...",
// "<object>: collision enter <other>". For fixture scenes and chasing contact problems; stays
// are left out unless `logStay` is set, as they come every step.
#include "platform/core/Component.h"

namespace platform {

class ContactLogger final : public Component {
  public:
    PLATFORM_TYPE()
    bool logStay = false;

    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionEnter(const Collision& c) override;
};

}  // namespace platform
