/*
 * A capsule collider given by radius, end-to-end height and axis, all before the object's scale.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider final : public Collider {
  public:
    PLATFORM_TYPE()
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }  // end to end, caps included
    void setHeight(float height);
    int direction() const { return direction_; }  // 0 = x, 1 = y, 2 = z
    void setDirection(int axis);

  protected:
    ColliderShape localShape() const override;

  private:
    // With these defaults the straight part runs from -0.5 to 0.5 along y.
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace platform
