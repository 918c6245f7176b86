#pragma once
// Fires interface objects from a point to a target, and can credit coins as they arrive.
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace Vantorel {

class CurrencyManager;

class UIMagnetEffect final : public platform::Component {
  public:
    PLATFORM_TYPE()

    void SpawnObjects(int64_t quantityToSpawn, platform::Vec3 spawnPos,
                      platform::GameObject* objectId, bool isCoin, CurrencyManager* manager);
    void ResetHaptic() { _canPlayHaptic = true; }

  private:
    void spawnOne(const platform::GameObject& templ, platform::Vec3 spawnPos, int64_t share,
                  platform::Ref<CurrencyManager> manager);
    void arrived(platform::GameObject& object, int64_t share, CurrencyManager* manager);

    platform::Ref<platform::ui::RectTransform> _objectParent;
    platform::Ref<platform::ui::RectTransform> _objectTarget;
    int _maxObjectCount = 20;
    bool _canPlayHaptic = true;
};

}  // namespace Vantorel
