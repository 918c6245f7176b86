/*
 * Runs a routine while the component is enabled that steps through `_sprites` and sets each one on
 * the target image. Enabling starts it afresh with a new generator, and disabling stops it.
 */
#include "game/common/SpriteAnimator.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteSheet.h"

namespace Vantorel {

const platform::TypeInfo& SpriteAnimator::type() {
    using platform::field;
    using C = SpriteAnimator;
    static const platform::TypeInfo info = platform::makeType<C, platform::Component>(
        "SpriteAnimator", {field("_targetImage", &C::_targetImage), field("_sheet", &C::_sheet),
                           field("_sprites", &C::_sprites), field("_speed", &C::_speed),
                           field("_delay", &C::_delay)});
    return info;
}

void SpriteAnimator::onEnable() {
    // The frame time is 1 / `_speed`, and the loop needs at least one sprite to show.
    if (_sprites.empty() || _speed <= 0) {
        platform::logf("SpriteAnimator {}: needs sprites and a positive _speed (has {} and {})",
                       gameObject().path(), _sprites.size(), _speed);
        return;
    }
    _routine = startRoutine(Animate());
}

void SpriteAnimator::onDisable() {
    if (_routine) stopRoutine(_routine);
    _routine = {};
}

platform::Routine SpriteAnimator::Animate() {
    // Both waits are fixed when the routine starts, so a changed speed or delay takes effect at
    // the next enabling.
    const platform::WaitSeconds frame{1.0f / _speed};
    const platform::WaitSeconds pause{_delay};
    // Drawn from a generator of its own: a look must not shift the game's random sequence, which
    // replays, the bot and scripted runs depend on.
    const uint64_t packed = id().packed();
    // Folds both halves of the 64-bit id into the seed, so the same id gives the same first frame.
    platform::Random::Generator looks(int(uint32_t(packed ^ (packed >> 32))));
    size_t first = size_t(looks.range(0, int(_sprites.size())));
    while (true) {
        for (size_t i = first; i < _sprites.size(); ++i) {
            // Without a sheet of its own, the component takes the one the image already shows.
            if (platform::ui::Image* image = _targetImage.get())
                image->setSprite(_sheet ? _sheet : image->sheet(), _sprites[i]);
            co_await frame;
        }
        co_await pause;
        // With five sprites and a first index of 3, the runs are 3, 4, pause, then 0 to 4.
        first = 0;
    }
}

}  // namespace Vantorel
