#pragma once
// The coin balance: stored as decimal text, shown in short form, counted per level, with coins
// that fly to the counter (only a display: the balance changes through UpdateCurrency alone).
#include <cstdint>
#include <functional>

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"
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
    void SpawnCoins2D(platform::Vec3 spawnPosition, int64_t value);
    void SpawnCoins3D(platform::Vec3 spawnPosition, int64_t value);
    void CurrencyReachedUICallback(platform::GameObject* obj);
    void ResetHaptic() { _canPlayHaptic = true; }

    void AddTestCoins(int64_t value) { UpdateCurrency(value, true, false); }
    void Spawn3DTestCoins() { SpawnCoins3D({1, 5, 50}, 250); }
    void Spawn2DTestCoins() { SpawnCoins2D({1, 5, 50}, 250); }

    // How many flying coins the last spawn call asked for.
    int lastSpawnedCoinCount() const { return _lastSpawnedCoinCount; }

  private:
    void loadBalance();
    static int64_t saturatedAdd(int64_t a, int64_t b);
    void pulseIcon();
    int coinCount(int64_t value, int maxCount, const platform::Ref<platform::GameObject>& templ,
                  const char* name);
    std::function<void()> arrivalOf(platform::GameObject& coin);

    int64_t _defaultValue = 0;
    platform::Ref<platform::ui::Text> _currencyText;
    platform::Ref<platform::GameObject> _currencyIcon;
    platform::Ref<platform::ui::RectTransform> _currencyTarget;
    platform::Ref<platform::GameObject> _currency2DTemplate;
    int _max2DObjectCount = 20;
    platform::Ref<platform::ui::RectTransform> _2DObjectParent;
    platform::Ref<platform::GameObject> _currency3DTemplate;
    int _max3DObjectCount = 20;
    bool _canPlayHaptic = true;
    int _lastSpawnedCoinCount = 0;
};

}  // namespace Vantorel
