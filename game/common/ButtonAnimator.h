#pragma once
// A press animation for a button: a quick squeeze, after which the designer's actions run; when
// the button cannot be clicked, a refusal shake instead and no actions. A press that the control
// itself refuses (it is not interactable) shakes too, so a tap is never left unanswered.
#include <vector>

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PersistentCall.h"

namespace Vantorel {

class ButtonAnimator final : public platform::Component {
  public:
    PLATFORM_TYPE()

    static constexpr float kStep = 0.05f;
    static constexpr float kShakeAngle = 5;

    // The refusal on `t`: from -5 to +5 degrees about the view axis and back, three legs of
    // `kStep`, then upright. Shared by every control that refuses a tap.
    static platform::tween::Tween Shake(platform::Transform& t);

    bool canBeClicked = true;

    void OnClick();
    void OnRefused();

    void awake() override;
    void onDestroy() override;

  private:
    void Squeeze(platform::Transform& t);

    platform::Ref<platform::GameObject> _buttonObject;
    std::vector<platform::ui::PersistentCall> _onClickEvents;
};

}  // namespace Vantorel
