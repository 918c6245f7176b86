#include "game/weapons/WeaponTypes.h"

namespace Vantorel {

void registerWeaponTypes() {}

}  // namespace Vantorel
