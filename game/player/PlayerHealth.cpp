#include "game/player/PlayerHealth.h"

#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"

namespace Vantorel {

const platform::TypeInfo& PlayerHealth::type() {
    using platform::field;
    using platform::method;
    static const platform::TypeInfo info = platform::makeType<PlayerHealth, platform::Component>(
        "PlayerHealth",
        {field("_maxHealth", &PlayerHealth::_maxHealth), field("_currentHealth", &PlayerHealth::_currentHealth),
         field("isDead", &PlayerHealth::isDead), field("_deadDirection", &PlayerHealth::_deadDirection)},
        {method("TakeDamage", &PlayerHealth::TakeDamage), method("SetDeadDirection", &PlayerHealth::SetDeadDirection),
         method("SaveHealthForNextLevel", &PlayerHealth::SaveHealthForNextLevel),
         method("ResetLastSavedHealth", &PlayerHealth::ResetLastSavedHealth)});
    return info;
}

namespace {
bool healthCarriesOver() {
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->healthPersistAcrossLevel;
}
}  // namespace

// Carried health is used only while the designer switch is on and it is a sane value.
void PlayerHealth::Init(PlayerController* controller) {
    _playerController = controller;
    _currentHealth = _maxHealth;
    auto* store = world().service<platform::SettingsStore>();
    if (store && healthCarriesOver() && store->has(PLAYER_HEALTH_KEY)) {
        const int saved = store->getInt(PLAYER_HEALTH_KEY, _maxHealth);
        if (saved > 0 && saved <= _maxHealth) _currentHealth = saved;
        else platform::logf("Stored \"{}\" {} is out of range 1..{}; starting with full health", PLAYER_HEALTH_KEY, saved, _maxHealth);
    }
}

void PlayerHealth::TakeDamage(int damage) {
    if (isDead) return;
    _currentHealth -= damage;
    if (_currentHealth > 0) return;
    _currentHealth = 0;
    isDead = true;
    OnDead.invoke();
    if (GameManager* gm = GameManager::Instance.get()) gm->LevelFailed();
}

void PlayerHealth::SaveHealthForNextLevel() {
    if (!healthCarriesOver()) return;
    if (auto* store = world().service<platform::SettingsStore>()) store->setInt(PLAYER_HEALTH_KEY, _currentHealth);
}

void PlayerHealth::ResetLastSavedHealth() {
    if (auto* store = world().service<platform::SettingsStore>()) store->remove(PLAYER_HEALTH_KEY);
}

}  // namespace Vantorel
