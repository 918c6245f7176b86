/*
 * A box collider described by its full edge lengths before scaling, a unit cube until set.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider final : public Collider {
  public:
    PLATFORM_TYPE()
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);

  protected:
    ColliderShape localShape() const override;

  private:
    Vec3 size_{1, 1, 1};
};

}  // namespace platform
