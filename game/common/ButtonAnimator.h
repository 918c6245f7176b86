#pragma once
// A press animation for a button: a quick squeeze, after which the designer's actions run; when
// the button cannot be clicked, a refusal shake instead and no actions.
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/PersistentCall.h"

namespace Vantorel {

class ButtonAnimator final : public platform::Component {
  public:
    PLATFORM_TYPE()

    static constexpr float kStep = 0.05f;

    bool canBeClicked = true;

    void OnClick();

    void awake() override;
    void onDestroy() override;

  private:
    void Squeeze(platform::Transform& t);
    void Refuse(platform::Transform& t);

    platform::Ref<platform::GameObject> _buttonObject;
    std::vector<platform::ui::PersistentCall> _onClickEvents;
};

}  // namespace Vantorel
