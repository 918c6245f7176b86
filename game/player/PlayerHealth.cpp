/*
 * Keeps the player's health and turns its changes into feedback. Init fills it up or takes over a
 * stored value; TakeDamage lowers it, plays the hit effects and, at zero or below, runs the death
 * sequence, which isDead keeps from repeating. The number and slider are animated by countHealth,
 * and the two UpdateHealthUISlider forms differ in whether _currentHealth has changed yet. The
 * stored value is touched only while GameManager lets health carry over.
 */
#include "game/player/PlayerHealth.h"

#include <string>

#include "game/common/VibrationsManager.h"
#include "game/enemies/Ragdoll.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;

namespace {
constexpr float kDisplayTweenTime = 0.1f;
constexpr float kAlertPulseTime = 0.25f;
constexpr float kShakeSpacing = 0.15f;
constexpr float kSlowTimeScale = 0.5f;
constexpr float kSlowRealSeconds = 0.25f;

// Without a GameManager nothing carries over, so loading, saving and resetting are all skipped.
bool healthCarriesOver() {
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->healthPersistAcrossLevel;
}
}  // namespace

const platform::TypeInfo& PlayerHealth::type() {
    using platform::field;
    using platform::method;
    using H = PlayerHealth;
    // _playerController is not listed because Init supplies it.
    static const platform::TypeInfo info = platform::makeType<PlayerHealth, platform::Component>(
        "PlayerHealth",
        {field("_maxHealth", &H::_maxHealth), field("_armour", &H::_armour),
         field("_healVFX", &H::_healVFX), field("_takeDamageVFX", &H::_takeDamageVFX),
         field("_renderers", &H::_renderers), field("_hitColor", &H::_hitColor),
         field("_ragdoll", &H::_ragdoll), field("_bones", &H::_bones),
         field("_alertCanvas", &H::_alertCanvas), field("_healthSlider", &H::_healthSlider),
         field("_healthText", &H::_healthText), field("_deadDirection", &H::_deadDirection),
         field("_currentHealth", &H::_currentHealth), field("_currentArmour", &H::_currentArmour),
         field("isDead", &H::isDead), field("lastTime", &H::lastTime)},
        {method("TakeDamage", &H::TakeDamage), method("SetDeadDirection", &H::SetDeadDirection),
         method("SetHealth", &H::SetHealth), method("AddHealth", &H::AddHealth),
         method("IsMaxHealth", &H::IsMaxHealth),
         method("SaveHealthForNextLevel", &H::SaveHealthForNextLevel),
         method("ResetLastSavedHealth", &H::ResetLastSavedHealth),
         method("DeleteKeyOnApplicationQuit", &H::DeleteKeyOnApplicationQuit)});
    return info;
}

// A carried health is used only while the designer switch is on and it is a sane value.
void PlayerHealth::Init(PlayerController* controller) {
    _playerController = controller;
    _currentHealth = _maxHealth;
    _currentArmour = 0;
    // The display starts full even when a carried value follows, which then counts down from here:
    // 40 stored of 100 runs from 100 to 40.
    SetHealthUISlider(0, _maxHealth);
    if (_currentHealth > 0) isDead = false;
    if (auto* alert = _alertCanvas.get()) alert->setAlpha(0);
    auto* store = world().service<platform::SettingsStore>();
    if (!store || !healthCarriesOver() || !store->has(PLAYER_HEALTH_KEY)) return;
    const int saved = store->getInt(PLAYER_HEALTH_KEY, _maxHealth);
    // Zero or less would start the player with no health, and a stored value can exceed a maximum
    // lowered since: 100 against a _maxHealth of 80 is dropped.
    if (saved <= 0 || saved > _maxHealth) {
        platform::logf("Stored \"{}\" {} is out of range 1..{}; starting with full health",
                       PLAYER_HEALTH_KEY, saved, _maxHealth);
        store->remove(PLAYER_HEALTH_KEY);  // repaired, so the next start does not say it again
        return;
    }
    // Must come before the assignment, because this form starts counting at _currentHealth; the
    // other way round it would count from the saved value to itself.
    UpdateHealthUISlider(saved);
    _currentHealth = saved;
}

void PlayerHealth::SetHealth(int maxHealth, int armour) {
    _currentHealth = maxHealth;
    _currentArmour = armour;
    SetHealthUISlider(0, maxHealth);
    if (_currentHealth > 0) isDead = false;
}

void PlayerHealth::TakeDamage(int damage) {
    // Hits that land after the fatal one stop here, so LevelFailed and OnDead are not raised again
    // for the same death.
    if (isDead) return;
    _currentHealth -= damage;
    MeshColorChangeOnTakeDamage();
    VibrationsManager::VibrateIfCan(VibrationsManager::PlayerTakingDamage);
    // The damage is already subtracted, so it is passed along to recover the starting number: 100
    // hit for 30 counts from 100 to 70. A fatal hit is left to OnDeadRoutine, which sends the
    // display to zero.
    if (_currentHealth > 0) UpdateHealthUISlider(_currentHealth, damage);
    pulseAlert();
    if (auto* vfx = _takeDamageVFX.get()) vfx->play();
    if (_currentHealth <= 0) OnDeadRoutine();
    shakeCamera();
}

// A flash still running snaps back to the material's own colour before the next one starts.
void PlayerHealth::MeshColorChangeOnTakeDamage() {
    for (auto& r : _renderers) {
        platform::render::MeshRenderer* renderer = r.get();
        platform::render::Material* material = renderer ? renderer->material() : nullptr;
        if (!material) continue;
        // The new tween returns to the colour it starts from, so beginning in the middle of a
        // flash would leave the mesh tinted.
        tween::killTweensOf(*material, true);
        tween::colorTo(*material, _hitColor, _hitEffectTime)
            .setEase(tween::Ease::OutExpo)
            .setLoops(2, tween::LoopKind::Yoyo);
    }
}

void PlayerHealth::pulseAlert() {
    platform::ui::CanvasGroup* alert = _alertCanvas.get();
    if (!alert) return;
    // Stopped without completing and then reset, so each pulse starts from a clear overlay and the
    // second yoyo loop brings it back there.
    tween::killTweensOf(*alert, false);
    alert->setAlpha(0);
    tween::fadeTo(*alert, 1, kAlertPulseTime)
        .setEase(tween::Ease::OutSine)
        .setLoops(2, tween::LoopKind::Yoyo);
}

// Hits close together shake the camera once.
void PlayerHealth::shakeCamera() {
    const float now = float(world().time().time);
    // A skipped hit does not move lastTime: with hits at 2.00, 2.10 and 2.20 s, the second is
    // ignored and the third shakes again, being 0.20 s after the first.
    if (now - lastTime <= kShakeSpacing) return;
    lastTime = now;
    if (GameManager* gm = GameManager::Instance.get()) gm->ShakeCameraOnPlayerTakeDamage();
}

void PlayerHealth::OnDeadRoutine() {
    // Set before anything else, so TakeDamage and PlayerController::CannotMove already see the
    // death while LevelFailed and the OnDead listeners run.
    isDead = true;
    VibrationsManager::OnPlayerDead();
    UpdateHealthUISlider(0);
    // Spawned before DisableRotateObject below deactivates the player's model.
    if (const Ragdoll* ragdoll = _ragdoll.get())
        ragdoll->SpawnRagdoll(gameObject(), _bones, _deadDirection, 10, false);
    if (GameManager* gm = GameManager::Instance.get()) gm->LevelFailed();
    if (PlayerController* controller = _playerController.get()) controller->DisableRotateObject();
    OnDead.invoke();
    startRoutine(SlowTimeAfterDeath());
}

// Waits in real time, so the slow motion ends on time although the game runs at half speed.
platform::Routine PlayerHealth::SlowTimeAfterDeath() {
    world().time().timeScale = kSlowTimeScale;
    // At half speed, 0.25 real seconds cover 0.125 s of game time; a wait in game time would
    // stretch to 0.5 real seconds.
    co_await platform::WaitRealtime{kSlowRealSeconds};
    world().time().timeScale = 1;
}

void PlayerHealth::SetHealthUISlider(int minValue, int maxValue) {
    if (auto* slider = _healthSlider.get()) {
        slider->setRange(float(minValue), float(maxValue));
        slider->setValue(float(maxValue));
    }
    if (auto* text = _healthText.get()) text->setText(std::to_string(maxValue));
}

void PlayerHealth::countHealth(float from, float to) {
    // The callback holds its own copy of the text reference and checks it at each step. The cast
    // cuts fractions, so 70.9 shows as 70.
    tween::floatTween(from, to, kDisplayTweenTime,
                      [text = _healthText](float v) {
                          if (auto* t = text.get()) t->setText(std::to_string(int(v)));
                      })
        .linkTo(*this)
        .setEase(tween::Ease::OutSine);
    if (auto* slider = _healthSlider.get())
        tween::valueTo(*slider, to, kDisplayTweenTime).setEase(tween::Ease::OutSine);
}

// Call this before storing the new health, since the count starts at _currentHealth.
void PlayerHealth::UpdateHealthUISlider(int value) {
    countHealth(float(_currentHealth), float(value));
}

// Call this after the change: the start is worked out from the new value plus what was taken.
void PlayerHealth::UpdateHealthUISlider(int currentValue, int decreaseAmount) {
    countHealth(float(currentValue + decreaseAmount), float(currentValue));
}

void PlayerHealth::AddHealth(int healthValue) {
    _currentHealth += healthValue;
    if (auto* vfx = _healVFX.get()) vfx->play();
    // Capped before the display is updated: with a maximum of 100, 90 plus 25 ends at 100.
    if (_currentHealth > _maxHealth) _currentHealth = _maxHealth;
    UpdateHealthUISlider(_currentHealth, -_currentHealth);
    VibrationsManager::Healing();
}

void PlayerHealth::SaveHealthForNextLevel() {
    if (!healthCarriesOver()) return;
    if (auto* store = world().service<platform::SettingsStore>())
        store->setInt(PLAYER_HEALTH_KEY, _currentHealth);
}

void PlayerHealth::ResetLastSavedHealth() {
    if (!healthCarriesOver()) return;
    if (auto* store = world().service<platform::SettingsStore>()) store->remove(PLAYER_HEALTH_KEY);
}

void PlayerHealth::onDestroy() {
    // The pulse runs on the canvas and is not linked to this component, so it has to be stopped by
    // hand.
    if (auto* alert = _alertCanvas.get()) tween::killTweensOf(*alert, false);
}

}  // namespace Vantorel
