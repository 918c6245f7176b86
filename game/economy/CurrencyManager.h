#pragma once
// The coin balance: stored as decimal text, shown in short form, counted per level.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace Vantorel {

class CurrencyManager final : public platform::Component {
public:
    PLATFORM_TYPE()

    inline static const char* KEY_CURRENCY_OWNED = "CoinsOwned";

    int64_t currencyOwned = 0;
    int64_t currencyEarnedThisLevel = 0;
    int multiplier = 1;

    void awake() override;
    void UpdateCurrency(int64_t value, bool addToLevelEarnings, bool isInit);
    void SpawnCoins3D(platform::Vec3 spawnPosition, int64_t value);
    void AddTestCoins(int64_t value) { UpdateCurrency(value, true, false); }
    // How many flying coins the last SpawnCoins3D asked for (the fly effect joins later).
    int lastSpawnedCoinCount() const { return _lastSpawnedCoinCount; }

private:
    void pulseIcon();

    int64_t _defaultValue = 0;
    platform::Ref<platform::ui::Text> _currencyText;
    platform::Ref<platform::GameObject> _currencyIcon;
    int _max3DObjectCount = 20;
    int _lastSpawnedCoinCount = 0;
};

}  // namespace Vantorel
