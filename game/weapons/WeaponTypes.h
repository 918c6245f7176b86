#pragma once
namespace Vantorel {
// Registers the weapons' reflected types (definitions, bullets, gun models).
void registerWeaponTypes();
}  // namespace Vantorel
