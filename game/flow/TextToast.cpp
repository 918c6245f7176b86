/*
 * Shows a message by running three tweens of equal length on its panel and group, then destroys
 * its own object when the fade ends. Init needs the text, the panel and the group; if one is unset
 * it logs the fault and removes the toast at once.
 */
#include "game/flow/TextToast.h"

#include "platform/core/World.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;

const platform::TypeInfo& TextToast::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<TextToast, platform::Component>(
        "TextToast",
        {field("_text", &TextToast::_text), field("_panel", &TextToast::_panel),
         field("_group", &TextToast::_group)},
        {platform::method("Init", &TextToast::Init)});
    return info;
}

void TextToast::Init(std::string message, float timeToShow) {
    platform::ui::Text* text = _text.get();
    platform::ui::RectTransform* panel = _panel.get();
    platform::ui::CanvasGroup* group = _group.get();
    if (!text || !panel || !group) {
        platform::logf("{}: the toast needs its text, panel and group", gameObject().path());
        world().destroy(gameObject());
        return;
    }
    text->setText(std::move(message));
    // The panel starts from nothing, so the tween below grows it from 0 to 1.2.
    panel->transform().setLocalScale(platform::Vec3(0));
    tween::scaleTo(panel->transform(), 1.2f, timeToShow).setEase(tween::Ease::OutBack);
    tween::anchorPosYTo(*panel, 20, timeToShow).setEase(tween::Ease::OutQuad);
    tween::fadeTo(*group, 0.6f, timeToShow)
        .onComplete([self = platform::Ref<platform::GameObject>(gameObject())] {
            // The lambda holds a reference to the object, not the component, and tests it in case
            // the toast is already gone.
            if (self) self->world().destroy(*self);
        });
}

}  // namespace Vantorel
