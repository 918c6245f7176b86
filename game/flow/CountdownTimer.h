#pragma once
// The "EXTRACTION TIME" countdown: runs from the level's first frame down to zero, once.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Text.h"

namespace Vantorel {

class CountdownTimer final : public platform::Component {
  public:
    PLATFORM_TYPE()

    static constexpr float secondsInOneMinute = 60;

    float timeToSet = 3;  // minutes
    float timeLeft = 0;   // seconds
    bool timerOn = false;
    platform::Event<> OnOneMinuteRemaining;

    void start() override;
    void update() override;
    void UpdateTimer(float currentTime);

  private:
    platform::Ref<platform::ui::Text> _timerText;
};

}  // namespace Vantorel
