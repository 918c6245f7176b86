/*
 * Makes sure its object has a grey-scale effect and switches that effect from a button drawn in
 * the developer panel's `onDraw`. `start()` subscribes to the panel and `onDestroy()`
 * unsubscribes.
 */
#include "game/common/ToolsButton.h"

#include "game/common/GrayScalePost.h"
#include "platform/core/World.h"
#include "platform/render/DevPanel.h"

namespace Vantorel {

const platform::TypeInfo& ToolsButton::type() {
    static const platform::TypeInfo info = platform::makeType<ToolsButton, platform::Component>(
        "ToolsButton", {},
        {platform::method("DestroyComponents", &ToolsButton::DestroyComponents)});
    return info;
}

void ToolsButton::start() {
    GrayScalePost* gray = getComponent<GrayScalePost>();
    // An effect already on the object is reused, keeping the shader and layers set on it.
    if (!gray) gray = &gameObject().addComponent<GrayScalePost>();
    gray->Init();
    _grayScale = gray;
    if (auto* panel = platform::render::DevPanel::find(world()))
        panel->onDraw.subscribe(*this, &ToolsButton::DrawDebug);
}

// A developer's button: it shows only while the developer panel is open, so play stays clear.
void ToolsButton::DrawDebug() {
    auto* panel = platform::render::DevPanel::find(world());
    GrayScalePost* gray = _grayScale.get();
    // The effect may have been destroyed on its own, so it is checked at each draw.
    if (!panel || !panel->visible() || !gray) return;
    // Toggles the component itself and leaves `enableGrayRender` untouched.
    if (panel->button({10, 150, 50, 30}, kLabel)) gray->setEnabled(!gray->enabled());
}

void ToolsButton::onDestroy() {
    if (auto* panel = platform::render::DevPanel::find(world()))
        panel->onDraw.unsubscribe(*this, &ToolsButton::DrawDebug);
}

void ToolsButton::DestroyComponents() {
    // The effect goes first, because `_grayScale` is a member and must not be read once this
    // component is destroyed.
    if (GrayScalePost* gray = _grayScale.get()) world().destroyImmediate(*gray);
    world().destroyImmediate(*this);
}

}  // namespace Vantorel
