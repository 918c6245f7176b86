/*
 * Turns a call stored as data into a real one: it takes the target, looks up the method by name,
 * puts the arguments in a list and runs the method through guarded() of the target's world. A
 * missing target or method is logged and skipped, so invokeAll() goes on with the next call.
 */
#include "platform/ui/PersistentCall.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform::ui {

const std::vector<FieldInfo>& PersistentCall::fields() {
    static const std::vector<FieldInfo> f = {field("target", &PersistentCall::target),
                                             field("method", &PersistentCall::method),
                                             field("args", &PersistentCall::args)};
    return f;
}

void PersistentCall::invoke(const GameObject& owner) const {
    Component* c = target.get();
    if (!c) {
        logf("{}: bound call {} has no target", owner.path(), method);
        return;
    }
    // The name is looked up again at each call, in the type the target itself reports.
    const MethodInfo* m = c->typeInfo().method(method);
    if (!m) {
        logf("{}: {} has no method {}", owner.path(), c->typeInfo().name(), method);
        return;
    }
    LoadContext ctx(owner.path());
    // A single argument may be written without the list around it.
    const Json list = args.is_array() ? args : Json::array({args});
    c->world().guarded(*c, method, [&] { m->invoke(c, list, ctx); });
}

void invokeAll(const std::vector<PersistentCall>& calls, const GameObject& owner) {
    for (const PersistentCall& call : calls) call.invoke(owner);
}

}  // namespace platform::ui
