#include "game/common/FPSCounter.h"

#include <string>

#include "platform/core/World.h"
#include "platform/render/DevPanel.h"
#include "platform/ui/Text.h"

namespace Vantorel {

const platform::TypeInfo& FPSCounter::type() {
    static const platform::TypeInfo info =
        platform::makeType<FPSCounter, platform::Component>("FPSCounter", {});
    return info;
}

// A zero frame time (the very first frame) shows 0 rather than an infinite rate.
int FPSCounter::FramesPerSecond(float realFrameTime) {
    return realFrameTime > 0 ? int(1.0f / realFrameTime) : 0;
}

void FPSCounter::start() {
    _label = getComponent<platform::ui::Text>();
}

// A developer's figure: shown only while the developer panel (F1) is open, so play stays clear.
void FPSCounter::update() {
    platform::ui::Text* label = _label.get();
    if (!label) return;
    const auto* panel = platform::render::DevPanel::find(world());
    label->setEnabled(panel && panel->visible());
    label->setText("FPS: " + std::to_string(FramesPerSecond(world().time().unscaledDeltaTime)));
}

}  // namespace Vantorel
