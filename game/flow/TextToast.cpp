#include "game/flow/TextToast.h"

#include "platform/core/World.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/RectTransform.h"

namespace Vantorel {

namespace tween = platform::tween;

const platform::TypeInfo& TextToast::type() {
    static const platform::TypeInfo info = platform::makeType<TextToast, platform::Component>(
        "TextToast", {platform::field("_text", &TextToast::_text)}, {platform::method("Init", &TextToast::Init)});
    return info;
}

void TextToast::Init(std::string message, float timeToShow) {
    platform::ui::Text* text = _text.get();
    if (!text) {
        platform::logf("{}: the toast has no text", gameObject().path());
        world().destroy(gameObject());
        return;
    }
    text->setText(std::move(message));
    platform::Transform& t = text->transform();
    t.setLocalScale(platform::Vec3(0));
    tween::scaleTo(t, 1.2f, timeToShow).setEase(tween::Ease::OutBack);
    if (auto* rect = text->gameObject().getComponent<platform::ui::RectTransform>())
        tween::anchorPosYTo(*rect, 20, timeToShow).setEase(tween::Ease::OutQuad);
    tween::fadeTo(*text, 0.6f, timeToShow).onComplete([self = platform::Ref<platform::GameObject>(gameObject())] {
        if (self) self->world().destroy(*self);
    });
}

}  // namespace Vantorel
