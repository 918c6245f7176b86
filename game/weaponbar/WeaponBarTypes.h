/*
 * Declares the one call that registers the weapon bar's component types.
 */
#pragma once

namespace Vantorel {
void registerWeaponBarTypes();
}
