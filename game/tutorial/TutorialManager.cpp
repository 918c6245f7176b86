#include "game/tutorial/TutorialManager.h"

namespace Vantorel {

const platform::TypeInfo& TutorialManager::type() {
    static const platform::TypeInfo info = platform::makeType<TutorialManager, platform::Component>(
        "TutorialManager", {}, {platform::method("Init", &TutorialManager::Init)});
    return info;
}

void TutorialManager::Init() { _initialised = true; }

}  // namespace Vantorel
