/*
 * Keeps an enemy's health, weapon and burning, and shows what happens to them on screen. start
 * fills the health, equips the weapon and only then starts the EnemyAI, which in turn asks this
 * class to animate, shoot and light the indicator. Burn ticks go through TakeDamage like direct
 * hits, and it either plays the hit feedback or runs OnDead. OnDead tells subscribers, stops the
 * AI, spawns the remains and destroys the object. Timers counted in update space out shots and hit
 * flashes, and _isReloading blocks shots until FinishReload has refilled the magazine.
 */
#include "game/enemies/EnemyController.h"

#include <cmath>

#include "game/enemies/DamageText.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/Ragdoll.h"
#include "game/flow/GameManager.h"
#include "game/inventory/InventoryHandler.h"
#include "game/loot/LootDrop.h"
#include "game/loot/LootDropPoint.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/GunModel.h"
#include "game/weapons/GunSlot.h"
#include "game/weapons/LayerList.h"
#include "game/weapons/Weapon.h"
#include "platform/anim/AnimationController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Vantorel {

namespace tween = platform::tween;

const platform::TypeInfo& EnemyController::type() {
    using C = EnemyController;
    using platform::field;
    using platform::method;
    // The registered names are not all member names: "isDead" stands for _isDead, "isBurning" for
    // _isBurning and "IsReloading" for _isReloading.
    static const platform::TypeInfo info = platform::makeType<C, platform::Component>(
        "EnemyController",
        {field("_maxHealth", &C::_maxHealth),
         field("_healthSlider", &C::_healthSlider),
         field("_healthText", &C::_healthText),
         field("currentWeapon", &C::currentWeapon),
         field("_gunPoints", &C::_gunPoints),
         field("_anim", &C::_anim),
         field("_enemyAI", &C::_enemyAI),
         field("_indicator", &C::_indicator),
         field("_indicatorMesh", &C::_indicatorMesh),
         field("_indicatorActiveColor", &C::_indicatorActiveColor),
         field("_indicatorNotActiveColor", &C::_indicatorNotActiveColor),
         field("_deadVFX", &C::_deadVFX),
         field("_renderers", &C::_renderers),
         field("_hitColor", &C::_hitColor),
         field("_ragdoll", &C::_ragdoll),
         field("_bones", &C::_bones),
         field("_damageTextPositions", &C::_damageTextPositions),
         field("_reloadPanel", &C::_reloadPanel),
         field("_reloadText", &C::_reloadText),
         field("_reloadProgress", &C::_reloadProgress),
         field("isDead", &C::_isDead),
         field("_tempTimer", &C::_tempTimer),
         field("_meshColorChangeTimer", &C::_meshColorChangeTimer),
         field("_currentHealth", &C::_currentHealth),
         field("_lastClipName", &C::_lastClipName),
         field("_deadDirection", &C::_deadDirection),
         field("currentBulletCount", &C::currentBulletCount),
         field("IsReloading", &C::_isReloading),
         field("_lastIndicatorValue", &C::_lastIndicatorValue),
         field("isBurning", &C::_isBurning),
         field("_rigidBody", &C::_rigidBody),
         field("lastTimeShowDamageText", &C::lastTimeShowDamageText),
         field("_lootDrop", &C::_lootDrop),
         field("_lootDropPoint", &C::_lootDropPoint)},
        {method("Init", &C::Init), method("TakeDamage", &C::TakeDamage),
         method("ShootBullet", &C::ShootBullet), method("StartBurning", &C::StartBurning),
         method("StopBurning", &C::StopBurning), method("AddForceDirection", &C::AddForceDirection),
         method("EnableTargetedIndicator", &C::EnableTargetedIndicator),
         method("PlayAnimation", &C::PlayAnimation),
         method("SetDeadDirection", &C::SetDeadDirection), method("GetMaxHealth", &C::GetMaxHealth),
         method("SetHealthUISlider", &C::SetHealthUISlider),
         method("UpdateHealthUISlider", &C::UpdateHealthUISlider),
         method("SetHealthUISliderValue", &C::SetHealthUISliderValue),
         method("MeshColorChangeOnTakeDamage", &C::MeshColorChangeOnTakeDamage),
         method("SpawnLootDrop", &C::SpawnLootDrop), method("OnDead", &C::OnDead)});
    return info;
}

GunModel* EnemyController::currentGunModel() const {
    return _currentGunModel.get();
}

void EnemyController::start() {
    // The weapon has to be in place first, because the AI's routines work with its range.
    Init();
    if (EnemyAI* ai = _enemyAI.get()) ai->Init(this);
}

void EnemyController::update() {
    const float dt = world().time().frameDeltaTime;
    _tempTimer += dt;
    _meshColorChangeTimer += dt;
}

// The bar and indicator may sit outside the enemy's object: their tweens must not outlive it.
// (Tweens that call back into this controller are linked to it and go with it anyway.)
void EnemyController::onDestroy() {
    auto kill = [](const platform::Object* target) {
        if (target) tween::killTweensOf(*target);
    };
    kill(_indicator.get());
    kill(_reloadProgress.get());
    kill(_healthSlider.get());
    kill(&gameObject());
    for (auto& renderer : _renderers) kill(renderer.get());
    // These count numbers into a text and have no target object here to find them by, so they are
    // killed through the kept handles.
    _tempTween1.kill();
    _tempTween2.kill();
    _tempTween3.kill();
}

void EnemyController::Init() {
    _isDead = false;
    _currentHealth = _maxHealth;
    SetHealthUISlider(0, _maxHealth);
    if (Weapon* weapon = currentWeapon.get())
        EquipWeapon(weapon);
    else
        platform::logf("EnemyController {}: currentWeapon is not set; the enemy cannot shoot",
                       gameObject().path());
}

void EnemyController::SetLayerWeight(int layer, float weight) {
    platform::anim::AnimationController* anim = _anim.get();
    if (anim && layer < anim->layerCount()) anim->setLayerWeight(layer, weight);
}

void EnemyController::EquipWeapon(Weapon* newWeapon) {
    // Init equips the weapon that is already current, so old and new can share a layer; the old
    // weight must go to 0 before the new one goes to 1, or the layer would end up off.
    if (Weapon* old = currentWeapon.get()) SetLayerWeight(AnimationLayerOf(old->weaponClass), 0);
    currentWeapon = newWeapon;
    const int layer = AnimationLayerOf(newWeapon->weaponClass);
    SetLayerWeight(layer, 1);
    PlayAnimation("Idle", 0.3f, layer);
    // The sight volume gets the same reach as the ray in EnemyAI::ClearView, which also uses the
    // weapon's range.
    if (EnemyAI* ai = _enemyAI.get()) ai->SetSphereColliderRadius(newWeapon->range);
    if (_currentGunModel.get()) platform::log("Destorying old weapon");
    currentBulletCount = newWeapon->magazineSize;
    HoldGunModel(*newWeapon, _gunPoints, _currentGunModel, gameObject());
}

void EnemyController::TakeDamage(int damage, BulletType bulletType) {
    // OnDead has no such check itself, so this is what keeps a burn tick or second bullet from
    // running death twice.
    if (_isDead) return;
    _lastDamageType = bulletType;
    _currentHealth -= damage;
    if (_currentHealth <= 0) {
        platform::log("Dead");
        OnDead(bulletType);
        return;
    }
    ShowDamageText(damage);
    MeshColorChangeOnTakeDamage();
    UpdateHealthUISlider(_currentHealth, damage);
}

// Hits closer together than 0.2 s share one number.
void EnemyController::ShowDamageText(int damage) {
    const float now = float(world().time().time);
    GameManager* gm = GameManager::Instance.get();
    platform::GameObject* text = gm ? gm->damageText.get() : nullptr;
    // The window runs from the last number shown, and hits inside it are not added up: after a
    // pause, hits at 1.0, 1.1 and 1.25 s show the first and third.
    if (now - lastTimeShowDamageText <= 0.2f || !text || _damageTextPositions.empty()) return;
    const int pick = platform::Random::range(0, int(_damageTextPositions.size()));
    platform::ui::RectTransform* anchor = _damageTextPositions[size_t(pick)].get();
    if (!anchor) return;
    const platform::Transform& at = anchor->transform();
    platform::GameObject& number =
        world().instantiate(*text, at.position(), at.rotation(), at.parent());
    // The rectangle places the number, so it takes the anchor's place in the canvas too.
    if (auto* rect = number.getComponent<platform::ui::RectTransform>()) {
        rect->setAnchorMin(anchor->anchorMin());
        rect->setAnchorMax(anchor->anchorMax());
        rect->setAnchoredPosition(anchor->anchoredPosition());
    }
    if (auto* damageText = number.getComponent<DamageText>())
        damageText->SetText(std::to_string(damage), 7, 0.12f);
    // Reached only when a number was placed, so a skipped hit does not extend the window.
    lastTimeShowDamageText = now;
}

void EnemyController::MeshColorChangeOnTakeDamage() {
    if (_meshColorChangeTimer < hitEffectTime) return;
    _meshColorChangeTimer = 0;
    for (auto& r : _renderers) {
        platform::render::MeshRenderer* renderer = r.get();
        platform::render::Material* material = renderer ? renderer->material() : nullptr;
        if (!material) continue;
        // The flash returns to the colour it starts from, so an earlier one must be ended first,
        // or its tint could be taken for the resting colour.
        tween::killTweensOf(*material, true);
        tween::colorTo(*material, _hitColor, 0.1f)
            .setEase(tween::Ease::OutExpo)
            .setLoops(2, tween::LoopKind::Yoyo);
    }
}

namespace {
void showWhole(platform::ui::Text* text, float value) {
    // The cast cuts the fraction off, so 69.8 shows as 69.
    if (text) text->setText(std::to_string(int(value)));
}
}  // namespace

void EnemyController::SetHealthUISlider(int minValue, int maxValue) {
    if (platform::ui::Slider* slider = _healthSlider.get()) {
        slider->setRange(float(minValue), float(maxValue));
        slider->setValue(float(maxValue));
    }
    if (platform::ui::Text* text = _healthText.get()) text->setText(std::to_string(maxValue));
}

void EnemyController::UpdateHealthUISlider(int currentValue, int decreaseAmount) {
    // The health passed in is already reduced, so the start is rebuilt from the damage: 70 left
    // after a hit of 30 counts from 100 down to 70.
    _tempTween1 = tween::floatTween(float(currentValue + decreaseAmount), float(currentValue), 0.1f,
                                    [text = _healthText](float v) { showWhole(text.get(), v); })
                      .setEase(tween::Ease::OutSine);
    if (platform::ui::Slider* slider = _healthSlider.get())
        tween::valueTo(*slider, float(currentValue), 0.1f).setEase(tween::Ease::OutSine);
}

void EnemyController::SetHealthUISliderValue(int value) {
    if (value < 0) return;
    platform::ui::Slider* slider = _healthSlider.get();
    const float from = slider ? slider->value() : float(value);
    _tempTween2 = tween::floatTween(from, float(value), 0.1f, [text = _healthText](float v) {
                      showWhole(text.get(), v);
                  }).setEase(tween::Ease::OutSine);
    if (!slider) return;
    // A hit just before may still be moving the bar, and two tweens would both write its value.
    tween::killTweensOf(*slider);
    tween::valueTo(*slider, float(value), 0.1f).setEase(tween::Ease::OutSine);
}

void EnemyController::OnDead(BulletType bulletType) {
    // Overkill is levelled out: 10 health less 25 gives -15, which becomes 0 before subscribers
    // see it.
    _currentHealth = 0;
    // Set before OnDied, so damage dealt by a subscriber is turned away by TakeDamage.
    _isDead = true;
    OnDied.invoke(this);
    if (EnemyAI* ai = _enemyAI.get()) ai->SetCurrentState(EnemyAI::EnemyAIStates::Dead);
    SetHealthUISliderValue(0);
    // SpawnDeadEffect reads _deadVFX, so the choice has to come before it.
    _deadVFX = ChooseDeadEffect(bulletType);
    SpawnLootDrop();
    StopBurning();
    SpawnRagdoll(bulletType == BulletType::Lighting);
    SpawnDeadEffect();
    // Last, because the spawns above read this object's transform and bones.
    world().destroy(gameObject());
}

// Every death drops exactly one crate; what it holds is the crate's business.
void EnemyController::SpawnLootDrop() {
    const LootDrop* crateTemplate = _lootDrop.get();
    if (!crateTemplate) return;
    LootDrop& crate =
        world().instantiate(*crateTemplate, transform().position(), platform::quatIdentity());
    platform::log("Spawning loot drop");
    LootDropPoint* points = _lootDropPoint.get();
    const platform::GameObject* point = points ? points->GetValidRandomPoint() : nullptr;
    // With no usable point the end is the enemy's own position.
    const platform::Vec3 end = point ? point->transform().position() : transform().position();
    crate.Init(end, transform().position().y);
}

platform::GameObject* EnemyController::ChooseDeadEffect(BulletType bulletType) const {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return nullptr;
    switch (bulletType) {
        case BulletType::Fire:
            return gm->fireDeadEffect.get();
        case BulletType::Lighting:
            return gm->lightingDeadEffect.get();
        default:
            return gm->normalDeadEffect.get();
    }
}

void EnemyController::SpawnRagdoll(bool isLighting) {
    if (const Ragdoll* ragdoll = _ragdoll.get())
        ragdoll->SpawnRagdoll(gameObject(), _bones, _deadDirection, 15, isLighting);
}

void EnemyController::SpawnDeadEffect() {
    platform::GameObject* effect = _deadVFX.get();
    if (!effect) return;
    // The effect appears 2 units up and keeps the template's rotation; the scale of 2 set
    // afterwards replaces the template's own.
    platform::GameObject& copy = world().instantiate(
        *effect, transform().position() + platform::Vec3(0, 2, 0), effect->transform().rotation());
    copy.transform().setLocalScale({2, 2, 2});
}

void EnemyController::ShootBullet() {
    Weapon* weapon = currentWeapon.get();
    GameManager* gm = GameManager::Instance.get();
    const InventoryHandler* inventory = InventoryHandler::Instance.get();
    // EnemyAI asks on every attack pass, so the timer sets the pace: at an interval of 0.5 s and
    // 60 frames a second, about one call in 30 fires. A missing inventory or game manager does not
    // hold fire.
    if (!weapon || _tempTimer < weapon->fireInterval || _isReloading ||
        (inventory && inventory->isIventoryOpen) || (gm && gm->levelEnded()))
        return;
    _tempTimer = 0;
    PlayAnimation("Shooting", 0.3f, AnimationLayerOf(weapon->weaponClass));
    GunModel* model = _currentGunModel.get();
    if (model) FireBullets(*model, *weapon, LayerList::ENEMY_BULLET);
    currentBulletCount -= 1;
    // The shot is taken off first, so the last round of a magazine starts the reload itself: with
    // 6 rounds, the sixth shot. _isReloading then blocks further calls.
    if (currentBulletCount <= 0) ReloadRoutine({});
    if (model) model->PlayOtherEffects();
}

void EnemyController::ShowReloadOverlay(bool show) {
    if (platform::GameObject* panel = _reloadPanel.get()) panel->setActive(show);
    if (platform::ui::Image* progress = _reloadProgress.get())
        progress->gameObject().setActive(show);
}

void EnemyController::FinishReload(const std::function<void()>& callback) {
    // The flag and the magazine are settled before the callback, so it finds the enemy ready to
    // fire. The weapon is read now, so one equipped during the reload gets its own magazine size.
    _isReloading = false;
    if (Weapon* weapon = currentWeapon.get()) currentBulletCount = weapon->magazineSize;
    ShowReloadOverlay(false);
    if (callback) callback();
}

// Despite its name this is no coroutine: it starts the tweens and returns true at once, and the
// reload ends later in FinishReload.
bool EnemyController::ReloadRoutine(std::function<void()> callback) {
    const float reloadTime = currentWeapon ? currentWeapon->reloadTime : 0;
    _isReloading = true;
    ShowReloadOverlay(true);
    if (platform::ui::Text* text = _reloadText.get()) text->setText("0.0");
    platform::ui::Image* progress = _reloadProgress.get();
    // Without a progress image the reload still ends on time.
    auto done = [this, callback = std::move(callback)] { FinishReload(callback); };
    // done holds a bare pointer to this controller, so both branches link their tween to it.
    if (progress) {
        progress->setFillAmount(0);
        tween::fillTo(*progress, 1, reloadTime)
            .setEase(tween::Ease::Linear)
            .linkTo(*this)
            .onComplete(std::move(done));
    } else {
        tween::delayedCall(reloadTime, std::move(done)).linkTo(*this);
    }
    // This one captures the text ref alone and is not linked; onDestroy kills it through its
    // handle.
    _tempTween3 = tween::floatTween(0, reloadTime, reloadTime, [text = _reloadText](float v) {
                      if (platform::ui::Text* t = text.get()) t->setText(fmt::format("{:.1f}", v));
                  }).setEase(tween::Ease::Linear);
    return true;
}

void EnemyController::StartBurning(int buringDPS) {
    // BurnRoutine divides by the rate, so 0 must not get through.
    if (buringDPS <= 0) {
        platform::logf("EnemyController {}: burn rate {} is not positive; not burning",
                       gameObject().path(), buringDPS);
        return;
    }
    _isBurning = true;
    // A new burn replaces the running one, so rates do not add up.
    if (burningRoutine) stopRoutine(burningRoutine);
    burningRoutine = startRoutine(BurnRoutine(buringDPS));
}

platform::Routine EnemyController::BurnRoutine(int damagePerSecond) {
    // A rate of 5 gives a tick every 0.2 s, and floor(0.2) + 1 makes each tick worth 1 damage.
    const float interval = 1.0f / float(damagePerSecond);
    const int damagePerTick = int(std::floor(interval)) + 1;
    const platform::WaitSeconds wait{interval};
    while (true) {
        TakeDamage(damagePerTick, BulletType::Fire);
        // The tick may have been the fatal one: OnDead then calls StopBurning from inside this
        // routine, and the cleared flag ends it here.
        if (!_isBurning) co_return;
        co_await wait;
    }
}

void EnemyController::StopBurning() {
    _isBurning = false;
    if (burningRoutine) stopRoutine(burningRoutine);
    burningRoutine = {};
}

void EnemyController::AddForceDirection(platform::Vec3 explosionPosition) {
    if (!_rigidBody) _rigidBody = getComponent<platform::Rigidbody>();
    platform::Rigidbody* body = _rigidBody.get();
    if (!body) return;
    // A kinematic body does not respond to forces, so it is switched over before the push;
    // SettleAfterBlast switches it back.
    body->setIsKinematic(false);
    body->setUseGravity(true);
    body->addExplosionForce(10, explosionPosition, 6, 0, platform::ForceKind::Force);
    startRoutine(SettleAfterBlast(body));
}

platform::Routine EnemyController::SettleAfterBlast(platform::Ref<platform::Rigidbody> body) {
    // The body is held as a ref because it may be destroyed during the wait.
    co_await platform::WaitSeconds{0.8f};
    if (platform::Rigidbody* b = body.get()) {
        b->setIsKinematic(true);
        b->setUseGravity(false);
    }
}

void EnemyController::EnableTargetedIndicator(bool value) {
    // The AI may ask for the same value again; leaving early keeps the pulse from replaying.
    if (value == _lastIndicatorValue) return;
    // Only switching on pulses, growing by a tenth and back; switching off just changes the
    // colour.
    if (platform::GameObject* indicator = _indicator.get(); indicator && value) {
        platform::Transform& t = indicator->transform();
        tween::killTweensOf(t);
        tween::scaleTo(t, t.localScale() * 1.1f, 0.1f)
            .setEase(tween::Ease::OutElastic)
            .setLoops(2, tween::LoopKind::Yoyo);
    }
    platform::render::MeshRenderer* mesh = _indicatorMesh.get();
    if (platform::render::Material* material = mesh ? mesh->material() : nullptr)
        material->setColor(value ? _indicatorActiveColor : _indicatorNotActiveColor);
    _lastIndicatorValue = value;
}

void EnemyController::PlayAnimation(const std::string& clipName, float timeToChange, int layer) {
    platform::anim::AnimationController* anim = _anim.get();
    // Leaving here keeps _lastClipName as it was, since nothing was played.
    if (!anim || layer >= anim->layerCount()) return;
    // The AI names its clip each frame, and a repeat must not start the cross-fade over. The name
    // is shared by all layers, so the same clip on another layer plays without a fade.
    if (clipName == _lastClipName) {
        anim->play(clipName, layer);
        return;
    }
    _lastClipName = clipName;
    anim->crossFade(clipName, timeToChange, layer);
}

}  // namespace Vantorel
