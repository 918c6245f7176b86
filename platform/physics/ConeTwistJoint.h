#pragma once
#include "platform/physics/Joint.h"

namespace platform {

// A ball joint with limits, for ragdoll limbs: `axis` (local) is the twist axis; the connected
// body may swing up to `swingLimit1` / `swingLimit2` degrees away from it and twist by
// `twistLimit` degrees about it.
class ConeTwistJoint final : public Joint {
  public:
    PLATFORM_TYPE()
    Vec3 axis{1, 0, 0};
    float swingLimit1 = 45;
    float swingLimit2 = 45;
    float twistLimit = 20;
};

}  // namespace platform
