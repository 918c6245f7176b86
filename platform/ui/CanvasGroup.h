#pragma once
// Settings for a whole subtree: an alpha multiplied down the tree, whether its elements block
// pointer hits, and whether its controls react.
#include "platform/core/Component.h"

namespace platform::ui {

class CanvasGroup final : public Component {
  public:
    PLATFORM_TYPE()

    float alpha() const { return alpha_; }
    void setAlpha(float a);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool b) { blocksRaycasts_ = b; }
    bool interactable() const { return interactable_; }
    void setInteractable(bool b) { interactable_ = b; }

    // Whether every enabled group above (and on) `object` lets controls react.
    static bool allowsInteraction(const GameObject& object);

  private:
    float alpha_ = 1;
    bool blocksRaycasts_ = true;
    bool interactable_ = true;
};

}  // namespace platform::ui
