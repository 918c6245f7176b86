#pragma once
// Holds the markers of possible exit points and picks one at random or by level index.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace Vantorel {

class ExitGenerator final : public platform::Component {
public:
    PLATFORM_TYPE()

    platform::GameObject* GetRandomExitPoint() const;
    platform::GameObject* GetNextExitPoint(int levelIndex) const;

private:
    std::vector<platform::Ref<platform::GameObject>> _exitPoints;
};

}  // namespace Vantorel
