/*
 * Keeps the coin balance, saves it on each update and flies coins to the counter as decoration. On
 * awake the stored balance is loaded and then pushed through UpdateCurrency, which saves it and
 * refreshes the text. Spawning is a separate path: a capped number of pooled coins each get a
 * target and an arrival callback, which pulses the icon, returns the coin to the pool and plays a
 * throttled tap. A caller that earns coins must therefore call UpdateCurrency as well as a spawn
 * method.
 */
#include "game/economy/CurrencyManager.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <variant>

#include "game/economy/CoinArrivalTap.h"
#include "game/economy/CurrencyFormat.h"
#include "game/economy/Move2DObjectToUI.h"
#include "game/economy/Move3DObjectToUI.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/ObjectPool.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;
using platform::services::ObjectPool;

const platform::TypeInfo& CurrencyManager::type() {
    using platform::field;
    using platform::method;
    using C = CurrencyManager;
    // Built once, on the first call. The strings are the names under which the fields and methods
    // are reflected, so renaming a member does not rename its entry.
    static const platform::TypeInfo info = platform::makeType<C, platform::Component>(
        "CurrencyManager",
        {field("_defaultValue", &C::_defaultValue), field("_currencyText", &C::_currencyText),
         field("_currencyIcon", &C::_currencyIcon), field("_currencyTarget", &C::_currencyTarget),
         field("_currency2DTemplate", &C::_currency2DTemplate),
         field("_max2DObjectCount", &C::_max2DObjectCount),
         field("_2DObjectParent", &C::_2DObjectParent),
         field("_currency3DTemplate", &C::_currency3DTemplate),
         field("_max3DObjectCount", &C::_max3DObjectCount),
         field("currencyOwned", &C::currencyOwned),
         field("currencyEarnedThisLevel", &C::currencyEarnedThisLevel),
         field("multiplier", &C::multiplier), field("_canPlayHaptic", &C::_canPlayHaptic)},
        {method("UpdateCurrency", &C::UpdateCurrency), method("SpawnCoins2D", &C::SpawnCoins2D),
         method("SpawnCoins3D", &C::SpawnCoins3D), method("ResetHaptic", &C::ResetHaptic),
         method("AddTestCoins", &C::AddTestCoins), method("Spawn3DTestCoins", &C::Spawn3DTestCoins),
         method("Spawn2DTestCoins", &C::Spawn2DTestCoins)});
    return info;
}

void CurrencyManager::awake() {
    loadBalance();
    // Adding zero shows the loaded balance and writes it back as text, without an icon pulse or a
    // change to the level's earnings.
    UpdateCurrency(0, false, false);
}

// A stored balance that is not a whole number falls back to the default, with a line saying so.
// One stored as an integer (the store's other type) is the number it says; it is written back as
// text by the first update.
void CurrencyManager::loadBalance() {
    // Set first, so that a missing store, a missing key or an unreadable text all leave the
    // default in place.
    currencyOwned = _defaultValue;
    auto* store = world().service<platform::SettingsStore>();
    if (!store || !store->has(KEY_CURRENCY_OWNED)) return;
    const auto values = store->all();
    const auto& stored = values.at(KEY_CURRENCY_OWNED);
    if (const int* number = std::get_if<int>(&stored)) {
        platform::logf("Stored \"{}\" is the integer {}, not its text; read as {}",
                       KEY_CURRENCY_OWNED, *number, *number);
        currencyOwned = *number;
        return;
    }
    const std::string& text = std::get<std::string>(stored);
    int64_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Both checks are needed: "12abc" parses as 12 without an error but stops before the end,
    // while an empty or out-of-range text reports an error.
    if (ec == std::errc() && end == text.data() + text.size())
        currencyOwned = parsed;
    else
        platform::logf("Stored \"{}\" is not a whole number: \"{}\"; using {}", KEY_CURRENCY_OWNED,
                       text, _defaultValue);
}

// Sums stop at the ends of the 64-bit range instead of wrapping round to the other sign.
int64_t CurrencyManager::saturatedAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    platform::logf("Coins: {} + {} is past the largest balance; kept at the limit", a, b);
    // An addition overflows only when both numbers have the same sign, so the sign of b alone
    // tells which end was passed.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

void CurrencyManager::pulseIcon() {
    platform::GameObject* icon = _currencyIcon.get();
    if (!icon) return;
    tween::scaleTo(icon->transform(), 1.1f, 0.1f)
        .setEase(tween::Ease::Linear)
        .onComplete([ref = _currencyIcon] {
            // The icon may be destroyed during the first 0.1 s, so the way back to scale 1 checks
            // the reference again.
            if (ref) tween::scaleTo(ref->transform(), 1.0f, 0.1f).setEase(tween::Ease::Linear);
        });
}

// A negative value spends coins; nothing here stops the balance from going below zero, so callers
// must check the price first.
void CurrencyManager::UpdateCurrency(int64_t value, bool addToLevelEarnings, bool /*isInit*/) {
    currencyOwned = saturatedAdd(currencyOwned, value);
    if (auto* store = world().service<platform::SettingsStore>())
        store->setString(KEY_CURRENCY_OWNED, std::to_string(currencyOwned));
    if (value > 0) pulseIcon();
    // The value is added with its sign, so spending with this flag set lowers the level's
    // earnings.
    if (addToLevelEarnings) currencyEarnedThisLevel = saturatedAdd(currencyEarnedThisLevel, value);
    // FormatNumber writes anything below 1 as "0", so a negative balance shows as 0 while the
    // store holds the real number.
    if (auto* text = _currencyText.get())
        text->setText(CurrencyFormat::FormatNumber(double(currencyOwned)));
}

// Coins to fly for `value`, at most maxCount; none (with a line) when the template is not wired.
int CurrencyManager::coinCount(int64_t value, int maxCount,
                               const platform::Ref<platform::GameObject>& templ, const char* name) {
    // With a cap of 20, a value of 250 gives 20 coins, 7 gives 7 and -5 gives none. The inner max
    // keeps the upper bound from falling below the lower one, which clamp does not allow. The
    // count is recorded even when the template turns out to be missing.
    _lastSpawnedCoinCount = int(std::clamp<int64_t>(value, 0, std::max(0, maxCount)));
    if (_lastSpawnedCoinCount == 0 || templ) return _lastSpawnedCoinCount;
    platform::logf("{}: no {} to spawn coins from", gameObject().path(), name);
    return 0;
}

// The callback runs when the flight ends, by which time the manager or the coin may be gone. It
// holds references it can test: without the manager nothing happens, and a lost coin is passed on
// as null.
std::function<void()> CurrencyManager::arrivalOf(platform::GameObject& coin) {
    return [self = platform::Ref<CurrencyManager>(this),
            ref = platform::Ref<platform::GameObject>(&coin)] {
        if (self) self->CurrencyReachedUICallback(ref.get());
    };
}

void CurrencyManager::SpawnCoins3D(platform::Vec3 spawnPosition, int64_t value) {
    const int count =
        coinCount(value, _max3DObjectCount, _currency3DTemplate, "_currency3DTemplate");
    const platform::Quat tilt = platform::euler({20, 45, 0});
    // Move3DObjectToUI takes x and y of this position as screen pixels and turns them into a world
    // point through its camera.
    const platform::Vec3 target =
        _currencyTarget ? _currencyTarget->transform().position() : platform::Vec3(0);
    for (int i = 0; i < count; ++i) {
        // Dereferencing the template is fine here because coinCount returns 0 when it is not set.
        platform::GameObject& coin =
            ObjectPool::of(world()).spawn(*_currency3DTemplate, spawnPosition, tilt);
        if (auto* flyer = coin.getComponent<Move3DObjectToUI>())
            flyer->SetTarget(target, true, arrivalOf(coin));
    }
}

void CurrencyManager::SpawnCoins2D(platform::Vec3 spawnPosition, int64_t value) {
    const int count =
        coinCount(value, _max2DObjectCount, _currency2DTemplate, "_currency2DTemplate");
    platform::Transform* parent = _2DObjectParent ? &_2DObjectParent->transform() : nullptr;
    // The local position is used, unlike in SpawnCoins3D, because the interface coin slides within
    // its parent's space.
    const platform::Vec3 target =
        _currencyTarget ? _currencyTarget->transform().localPosition() : platform::Vec3(0);
    for (int i = 0; i < count; ++i) {
        platform::GameObject& coin = ObjectPool::of(world()).spawn(
            *_currency2DTemplate, spawnPosition, platform::quatIdentity(), parent);
        // This must come before SetTarget, which reads the anchored position as the start of the
        // burst.
        if (auto* rect = coin.getComponent<platform::ui::RectTransform>())
            rect->setAnchoredPosition(platform::Vec2(spawnPosition));
        if (auto* flyer = coin.getComponent<Move2DObjectToUI>())
            flyer->SetTarget(target, true, arrivalOf(coin));
    }
}

// An arrival only shows: the balance already changed when the coins were earned.
void CurrencyManager::CurrencyReachedUICallback(platform::GameObject* obj) {
    // Each coin that lands pulses the icon, but the tap stays silent until ResetHaptic reopens it.
    pulseIcon();
    if (obj) ObjectPool::of(world()).despawn(*obj);
    playCoinArrivalTap(*this, _canPlayHaptic);
}

}  // namespace Vantorel
