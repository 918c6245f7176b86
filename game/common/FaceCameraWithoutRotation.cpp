/*
 * Keeps a routine running while the component is enabled; each round starts a linear tween towards
 * `_targetRotation` and then waits. Disabling stops the routine but not a tween already under way,
 * which `onDestroy()` ends.
 */
#include "game/common/FaceCameraWithoutRotation.h"

#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;

const platform::TypeInfo& FaceCameraWithoutRotation::type() {
    using platform::field;
    using C = FaceCameraWithoutRotation;
    static const platform::TypeInfo info = platform::makeType<C, platform::Component>(
        "FaceCameraWithoutRotation",
        {field("_targetRotation", &C::_targetRotation), field("_delay", &C::_delay),
         field("_transform", &C::_transform)});
    return info;
}

void FaceCameraWithoutRotation::onEnable() {
    // A zero delay would turn and wait nothing, over and over, within one frame.
    if (_delay <= 0) {
        platform::logf("FaceCameraWithoutRotation {}: _delay {} is not positive; not turning",
                       gameObject().path(), _delay);
        return;
    }
    _routine = startRoutine(KeepRotation());
}

void FaceCameraWithoutRotation::onDisable() {
    // The handle is empty when `onEnable()` refused the delay, hence the check.
    if (_routine) stopRoutine(_routine);
    _routine = {};
}

void FaceCameraWithoutRotation::onDestroy() {
    if (platform::GameObject* o = _transform.get()) tween::killTweensOf(o->transform());
}

platform::Routine FaceCameraWithoutRotation::KeepRotation() {
    // Built once per run, while the tween reads `_delay` each round. With both equal, a tween
    // lasts as long as the wait that follows it.
    const platform::WaitSeconds wait{_delay};
    while (true) {
        // Looked up again each round, since the object may go away during a wait.
        if (platform::GameObject* o = _transform.get())
            tween::rotateTo(o->transform(), _targetRotation, _delay).setEase(tween::Ease::Linear);
        co_await wait;
    }
}

}  // namespace Vantorel
