#pragma once
// A pressable control: tints its target graphic while pressed or not interactable, and on a click
// raises onClick and then runs the calls bound in data. A click it does not take (not
// interactable) raises onRefused instead, so the press can at least be answered with a look.
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PersistentCall.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

class Button final : public Component,
                     public PointerDownListener,
                     public PointerUpListener,
                     public PointerClickListener {
  public:
    PLATFORM_TYPE()

    bool interactable() const { return interactable_; }
    void setInteractable(bool b);
    // Interactable itself and under no group that forbids it.
    bool isInteractable() const;
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g);
    std::vector<PersistentCall>& boundCalls() { return onClickCalls_; }

    // Presses the button as a click would (automation, keyboard shortcuts).
    void press();
    Event<> onClick;
    Event<> onRefused;

    void start() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerClick(const PointerEvent&) override;

  private:
    void refreshTint();

    bool interactable_ = true;
    bool held_ = false;
    Ref<Graphic> targetGraphic_;
    Color normalTint_{1, 1, 1, 1};
    Color pressedTint_{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint_{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<PersistentCall> onClickCalls_;
};

}  // namespace platform::ui
