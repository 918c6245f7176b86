/*
 * Adds ten component types to the platform's type registry in a single call,
 * `registerCommonTypes()`. MethodDelayer is not among them: it is a plain class with one static
 * function, not a component.
 */
#include "game/common/CommonTypes.h"

#include "game/common/ButtonAnimator.h"
#include "game/common/DynamicGraphicsQuality.h"
#include "game/common/FPSCounter.h"
#include "game/common/FaceCameraWithoutRotation.h"
#include "game/common/FaceTowardsCamera.h"
#include "game/common/GrayScalePost.h"
#include "game/common/InfinityPattern.h"
#include "game/common/ScrollingUVs.h"
#include "game/common/SpriteAnimator.h"
#include "game/common/ToolsButton.h"

namespace Vantorel {

// A new component of this folder needs its own `add` line here, besides its include above, to be
// registered by this call.
void registerCommonTypes() {
    using platform::TypeRegistry;
    TypeRegistry::add<FaceTowardsCamera>();
    TypeRegistry::add<FaceCameraWithoutRotation>();
    TypeRegistry::add<InfinityPattern>();
    TypeRegistry::add<SpriteAnimator>();
    TypeRegistry::add<ButtonAnimator>();
    TypeRegistry::add<ScrollingUVs>();
    TypeRegistry::add<FPSCounter>();
    TypeRegistry::add<GrayScalePost>();
    TypeRegistry::add<ToolsButton>();
    TypeRegistry::add<DynamicGraphicsQuality>();
}

}  // namespace Vantorel
