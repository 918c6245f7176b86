/*
 * Runs one damage number through its short life. SetText starts a fade, a scale and a rise side by
 * side, and the end of the rise destroys the object, whatever showTime was. onDestroy kills the
 * tweens on the text, rectangle and transform, so none is left running on them.
 */
#include "game/enemies/DamageText.h"

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Vantorel {

namespace tween = platform::tween;

const platform::TypeInfo& DamageText::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<DamageText, platform::Component>(
        "DamageText",
        {field("_text", &DamageText::_text), field("_transform", &DamageText::_transform)});
    return info;
}

void DamageText::SetText(const std::string& message, float fontSize, float showTime) {
    if (platform::ui::Text* text = _text.get()) {
        text->setFontSize(fontSize);
        text->setText("-" + message);
        // The fade takes three quarters of showTime: 0.12 s gives 0.09 s.
        tween::fadeTo(*text, 1, showTime * 0.75f).setFrom(0.0f).setEase(tween::Ease::Linear);
    }
    platform::ui::RectTransform* rect = _transform.get();
    // With no rectangle no rise would start, and the rise is what removes the number, so it is
    // destroyed here.
    if (!rect) {
        world().destroy(gameObject());
        return;
    }
    platform::Transform& t = rect->transform();
    t.setLocalScale(platform::Vec3(2.5f));
    tween::scaleTo(t, platform::Random::range(1.2f, 1.5f), showTime).setEase(tween::Ease::Linear);
    const float rise = platform::Random::range(2.0f, 5.0f);
    tween::anchorPosYTo(*rect, rect->anchoredPosition().y + rise, kRiseTime)
        .setEase(tween::Ease::OutExpo)
        .onComplete([self = platform::Ref<platform::GameObject>(&gameObject())] {
            if (platform::GameObject* o = self.get()) o->world().destroy(*o);
        });
}

void DamageText::onDestroy() {
    if (platform::ui::RectTransform* rect = _transform.get()) {
        tween::killTweensOf(*rect);
        tween::killTweensOf(rect->transform());
    }
    if (platform::ui::Text* text = _text.get()) tween::killTweensOf(*text);
}

}  // namespace Vantorel
