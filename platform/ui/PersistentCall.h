#pragma once
// An operation bound in data: a target component, the name of one of its reflected methods and
// the arguments as JSON. Buttons keep a list of these so scenes wire presses to game operations.
//   "onClick": [{"target": {"path": "/GameManager"}, "method": "ReloadScene", "args": []}]
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace platform::ui {

struct PersistentCall {
    Ref<Component> target;
    std::string method;
    Json args = Json::array();
    static const std::vector<FieldInfo>& fields();

    // Logs (naming `owner`) and does nothing when the target is gone or has no such method.
    void invoke(const GameObject& owner) const;
};

void invokeAll(const std::vector<PersistentCall>& calls, const GameObject& owner);

}  // namespace platform::ui
