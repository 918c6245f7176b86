#pragma once
#include "platform/physics/Joint.h"

namespace platform {

// Keeps the two anchor points together; the bodies turn freely about it.
class PointJoint final : public Joint {
  public:
    PLATFORM_TYPE()
};

}  // namespace platform
