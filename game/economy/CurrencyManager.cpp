#include "game/economy/CurrencyManager.h"

#include <charconv>

#include "game/economy/CurrencyFormat.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;

const platform::TypeInfo& CurrencyManager::type() {
    using platform::field;
    using platform::method;
    static const platform::TypeInfo info = platform::makeType<CurrencyManager, platform::Component>(
        "CurrencyManager",
        {field("_defaultValue", &CurrencyManager::_defaultValue), field("_currencyText", &CurrencyManager::_currencyText),
         field("_currencyIcon", &CurrencyManager::_currencyIcon),
         field("_max3DObjectCount", &CurrencyManager::_max3DObjectCount),
         field("currencyOwned", &CurrencyManager::currencyOwned),
         field("currencyEarnedThisLevel", &CurrencyManager::currencyEarnedThisLevel),
         field("multiplier", &CurrencyManager::multiplier)},
        {method("UpdateCurrency", &CurrencyManager::UpdateCurrency), method("AddTestCoins", &CurrencyManager::AddTestCoins),
         method("SpawnCoins3D", &CurrencyManager::SpawnCoins3D)});
    return info;
}

// A stored balance that is not a whole number falls back to the default, with a line saying so.
void CurrencyManager::awake() {
    currencyOwned = _defaultValue;
    if (auto* store = world().service<platform::SettingsStore>(); store && store->has(KEY_CURRENCY_OWNED)) {
        const std::string text = store->getString(KEY_CURRENCY_OWNED, std::to_string(_defaultValue));
        int64_t parsed = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        if (ec == std::errc() && end == text.data() + text.size()) currencyOwned = parsed;
        else platform::logf("Stored \"{}\" is not a whole number: \"{}\"; using {}", KEY_CURRENCY_OWNED, text, _defaultValue);
    }
    UpdateCurrency(0, false, false);
}

void CurrencyManager::pulseIcon() {
    platform::GameObject* icon = _currencyIcon.get();
    if (!icon) return;
    tween::scaleTo(icon->transform(), 1.1f, 0.1f).setEase(tween::Ease::Linear).onComplete([ref = _currencyIcon] {
        if (ref) tween::scaleTo(ref->transform(), 1.0f, 0.1f).setEase(tween::Ease::Linear);
    });
}

void CurrencyManager::UpdateCurrency(int64_t value, bool addToLevelEarnings, bool /*isInit*/) {
    currencyOwned += value;
    if (auto* store = world().service<platform::SettingsStore>())
        store->setString(KEY_CURRENCY_OWNED, std::to_string(currencyOwned));
    if (value > 0) pulseIcon();
    if (addToLevelEarnings) currencyEarnedThisLevel += value;
    if (auto* text = _currencyText.get()) text->setText(CurrencyFormat::FormatNumber(double(currencyOwned)));
}

void CurrencyManager::SpawnCoins3D(platform::Vec3, int64_t value) {
    _lastSpawnedCoinCount = int(std::clamp<int64_t>(value, 0, _max3DObjectCount));
}

}  // namespace Vantorel
