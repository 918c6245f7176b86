/*
 * Adds a radius, 0.5 by default, to the base collider and hands it over through localShape.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider final : public Collider {
  public:
    PLATFORM_TYPE()
    float radius() const { return radius_; }
    void setRadius(float radius);

  protected:
    ColliderShape localShape() const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace platform
