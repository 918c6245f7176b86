/*
 * Sends a batch of pooled interface objects from a given point to a target and credits currency as
 * each one lands. SpawnObjects splits the quantity, spawnOne places and launches each object, and
 * the flight's completion calls arrived, which hands the object back to the pool before crediting
 * its share. The manager travels with each flight as a ref, and a null one means the flight is for
 * show only.
 */
#include "game/economy/UIMagnetEffect.h"

#include <algorithm>

#include "game/economy/CoinArrivalTap.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/Move2DObjectToUI.h"
#include "platform/core/Log.h"
#include "platform/services/ObjectPool.h"

namespace Vantorel {

using platform::Vec2;
using platform::Vec3;

const platform::TypeInfo& UIMagnetEffect::type() {
    using platform::field;
    using U = UIMagnetEffect;
    static const platform::TypeInfo info = platform::makeType<U, platform::Component>(
        "UIMagnetEffect",
        {field("_objectParent", &U::_objectParent), field("_objectTarget", &U::_objectTarget),
         field("_maxObjectCount", &U::_maxObjectCount),
         field("_canPlayHaptic", &U::_canPlayHaptic)},
        {platform::method("ResetHaptic", &U::ResetHaptic)});
    return info;
}

// Above the cap each object carries an equal share and the remainder is credited at once, so the
// coins credited always add up to the quantity.
void UIMagnetEffect::SpawnObjects(int64_t quantityToSpawn, Vec3 spawnPos,
                                  platform::GameObject* objectId, bool isCoin,
                                  CurrencyManager* manager) {
    if (!objectId) {
        platform::logf("{}: SpawnObjects got no object template", gameObject().path());
        return;
    }
    const int64_t cap = std::max(1, _maxObjectCount);
    int64_t count = quantityToSpawn, share = 1, remainder = 0;
    if (quantityToSpawn > cap) {
        count = cap;
        // With a cap of 20, a quantity of 47 becomes 20 objects worth 2 each and a remainder of 7:
        // 20 * 2 + 7 = 47.
        share = quantityToSpawn / cap;
        remainder = quantityToSpawn % cap;
    }
    // Dropping the manager here turns off both the shares on arrival and the remainder below.
    const platform::Ref<CurrencyManager> creditTo = isCoin ? manager : nullptr;
    for (int64_t i = 0; i < count; ++i) spawnOne(*objectId, spawnPos, share, creditTo);
    if (creditTo) creditTo->UpdateCurrency(remainder, true, false);
}

void UIMagnetEffect::spawnOne(const platform::GameObject& templ, Vec3 spawnPos, int64_t share,
                              platform::Ref<CurrencyManager> manager) {
    platform::Transform* parent = _objectParent ? &_objectParent->transform() : nullptr;
    platform::GameObject& object = platform::services::ObjectPool::of(world()).spawn(
        templ, transform().position(), platform::quatIdentity(), parent);
    // The pool places the object at this component's own position; an object with a rectangle is
    // then moved to spawnPos, of which only x and y are used.
    if (auto* rect = object.getComponent<platform::ui::RectTransform>())
        rect->setAnchoredPosition(Vec2(spawnPos));
    const Vec2 target = _objectTarget ? Vec2(_objectTarget->transform().localPosition()) : Vec2(0);
    flyInterfaceObject(object, target, true, {0.3f, 0.6f}, {0.3f, 0.6f})
        .onComplete([self = platform::Ref<UIMagnetEffect>(this),
                     ref = platform::Ref<platform::GameObject>(object), share, manager] {
            // The flight can outlast this component or the object, so both refs are tested before
            // use.
            if (self && ref) self->arrived(*ref, share, manager.get());
        });
}

void UIMagnetEffect::arrived(platform::GameObject& object, int64_t share,
                             CurrencyManager* manager) {
    playCoinArrivalTap(*this, _canPlayHaptic);
    platform::services::ObjectPool::of(world()).despawn(object);
    if (manager) manager->UpdateCurrency(share, true, false);
}

}  // namespace Vantorel
