#include "game/flow/LevelData.h"

namespace Vantorel {

const platform::TypeInfo& LevelData::type() {
    static const platform::TypeInfo info = platform::makeType<LevelData, platform::DataAsset>(
        "LevelData", {platform::field("levelTemplate", &LevelData::levelTemplate)});
    return info;
}

}  // namespace Vantorel
