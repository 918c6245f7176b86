#pragma once
// A level record: the template of the whole level, found by resource path "Levels/Level_<n>".
#include "platform/core/DataAsset.h"
#include "platform/core/GameObject.h"

namespace Vantorel {

class LevelData final : public platform::DataAsset {
  public:
    PLATFORM_TYPE()
    platform::Ref<platform::GameObject> levelTemplate;

    // A layout mistake is named with the file and the place once, when the level is loaded.
    void loaded() override;
};

}  // namespace Vantorel
