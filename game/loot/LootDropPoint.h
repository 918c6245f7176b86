#pragma once
// The candidate landing points of one enemy's crate, and the choice of one that no obstacle
// blocks.
#include <vector>

#include "platform/core/Component.h"

namespace Vantorel {

class LootDropPoint final : public platform::Component {
  public:
    PLATFORM_TYPE()

    // Reorders the points in place; when every point is blocked the first of the new order.
    platform::GameObject* GetValidRandomPoint();
    platform::GameObject* GetRandomPoint() const;

  private:
    bool isFree(const platform::GameObject& point) const;

    std::vector<platform::Ref<platform::GameObject>> _lootPoints;
    float _overlapSphereRadius = 2;
};

}  // namespace Vantorel
