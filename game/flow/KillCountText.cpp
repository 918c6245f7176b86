/*
 * Keeps a row of skull icons in step with the kills of a level. SetKillIcons must come first: it
 * clears the old row, sets the count to zero and makes one icon per enemy from the template. Each
 * KilledEnemy call then turns the next icon, from first to last, into a dead skull. `killedCount`
 * is both the number of kills and the index of the next icon to change.
 */
#include "game/flow/KillCountText.h"

#include "platform/core/World.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;
using platform::field;

const std::vector<platform::FieldInfo>& SkullIcon::fields() {
    static const std::vector<platform::FieldInfo> f{field("iconRect", &SkullIcon::iconRect),
                                                    field("childObject", &SkullIcon::childObject),
                                                    field("iconImage", &SkullIcon::iconImage)};
    return f;
}

const platform::TypeInfo& KillCountText::type() {
    static const platform::TypeInfo info = platform::makeType<KillCountText, platform::Component>(
        "KillCountText",
        {field("_skullIconTemplate", &KillCountText::_skullIconTemplate),
         field("_deadSkullSheet", &KillCountText::_deadSkullSheet),
         field("_deadSkull", &KillCountText::_deadSkull),
         field("_skullIcons", &KillCountText::_skullIcons),
         field("killedCount", &KillCountText::killedCount)},
        {platform::method("SetKillIcons", &KillCountText::SetKillIcons),
         platform::method("KilledEnemy", &KillCountText::KilledEnemy)});
    return info;
}

// The icons get no position from here: the row's layout places them. Those of a level placed
// before go (a level reloaded in place counts its enemies anew).
void KillCountText::SetKillIcons(int enemyCount) {
    for (const SkullIcon& icon : _skullIcons)
        if (auto* rect = icon.iconRect.get()) world().destroy(rect->gameObject());
    killedCount = 0;
    // The clamp comes before the cast, as a negative count would become a huge size_t. The entries
    // are made even without a template, so kills are still counted, just with nothing to show.
    _skullIcons.assign(size_t(std::max(0, enemyCount)), SkullIcon{});
    platform::GameObject* templ = _skullIconTemplate.get();
    if (!templ) return;
    for (SkullIcon& icon : _skullIcons) {
        platform::GameObject& made = world().instantiate(*templ, &transform());
        icon.iconRect = made.getComponent<platform::ui::RectTransform>();
        icon.childObject = made.childCount() > 0 ? &made.child(0) : nullptr;
        icon.iconImage = made.getComponent<platform::ui::Image>();
    }
}

void KillCountText::KilledEnemy() {
    // Kills beyond the row are ignored: after SetKillIcons(3), kills one to three change icons 0
    // to 2 and a fourth returns here.
    if (killedCount >= int(_skullIcons.size())) return;
    SkullIcon& icon = _skullIcons[size_t(killedCount)];
    if (auto* image = icon.iconImage.get()) image->setSprite(_deadSkullSheet, _deadSkull);
    if (auto* rect = icon.iconRect.get())
        tween::scaleTo(rect->transform(), 1.5f, 0.15f)
            .setEase(tween::Ease::OutBack)
            .setLoops(2, tween::LoopKind::Yoyo);
    if (platform::GameObject* child = icon.childObject.get()) {
        child->setActive(true);
        child->transform().setLocalScale(platform::Vec3(1.7f));
        tween::scaleTo(child->transform(), 1.0f, 0.15f).setEase(tween::Ease::InBack);
    }
    ++killedCount;
}

}  // namespace Vantorel
