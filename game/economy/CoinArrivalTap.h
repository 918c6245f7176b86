#pragma once
// The light tap of a coin's arrival, at most one per 0.05 s of scaled time however many coins
// land: the first one closes `canPlayHaptic`, and owner.ResetHaptic() reopens it later.
#include "platform/core/Ref.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tween.h"

namespace Vantorel {

template <class Owner>
void playCoinArrivalTap(Owner& owner, bool& canPlayHaptic) {
    if (!canPlayHaptic) return;
    canPlayHaptic = false;
    platform::services::Haptics::of(owner.world())
        .play(platform::services::HapticPreset::LightImpact);
    platform::tween::delayedCall(0.05f, [self = platform::Ref<Owner>(&owner)] {
        if (self) self->ResetHaptic();
    }).linkTo(owner);
}

}  // namespace Vantorel
