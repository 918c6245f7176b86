#include "game/flow/ExitGenerator.h"

#include "platform/core/Random.h"

namespace Vantorel {

const platform::TypeInfo& ExitGenerator::type() {
    static const platform::TypeInfo info = platform::makeType<ExitGenerator, platform::Component>(
        "ExitGenerator", {platform::field("_exitPoints", &ExitGenerator::_exitPoints)});
    return info;
}

platform::GameObject* ExitGenerator::GetRandomExitPoint() const {
    if (_exitPoints.empty()) return nullptr;
    return _exitPoints[size_t(platform::Random::range(0, int(_exitPoints.size())))].get();
}

// A negative index wraps like the modulo of the engine's language: keep it in range.
platform::GameObject* ExitGenerator::GetNextExitPoint(int levelIndex) const {
    if (_exitPoints.empty()) return nullptr;
    const int n = int(_exitPoints.size());
    return _exitPoints[size_t(((levelIndex + 1) % n + n) % n)].get();
}

}  // namespace Vantorel
