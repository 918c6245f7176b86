/*
 * Carries a shot from launch to its end: Init turns and pushes the bullet and starts its lifetime
 * timer, and then a contact or the timer ends it. Ordinary bullets damage what they hit through a
 * trigger and simply vanish on a solid collision, while grenades blast on either. The _ended flag
 * is shared by all these paths, so the bullet ends once even when several contacts arrive
 * together. Init must run first, since it sets the damage and starts the timer.
 */
#include "game/weapons/Bullet.h"

#include "game/enemies/EnemyController.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "game/weapons/TagList.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace Vantorel {

using platform::Vec3;

namespace {
constexpr float kHitEffectLifetime = 3;
}  // namespace

const platform::TypeInfo& Bullet::type() {
    using platform::field;
    using platform::method;
    using B = Bullet;
    static const platform::TypeInfo info = platform::makeType<Bullet, platform::Component>(
        "Bullet",
        {field("_force", &B::_force), field("_rigidBody", &B::_rigidBody),
         field("_hitEffect", &B::_hitEffect), field("_blastRange", &B::_blastRange),
         field("isGrenade", &B::isGrenade), field("bulletType", &B::bulletType),
         field("_damage", &B::_damage)},
        {method("Init", &B::Init), method("Blast", &B::Blast),
         method("DestroySelf", &B::DestroySelf)});
    return info;
}

// The vertical part of the shot only tilts the bullet; the push stays level.
void Bullet::Init(Vec3 shootDir, int damage, std::string layerName) {
    transform().setRotation(platform::lookRotation(shootDir));
    const int layer = platform::Layers::nameToLayer(layerName);
    if (layer >= 0)
        gameObject().setLayer(layer);
    else
        platform::logf("Bullet {}: no layer is named \"{}\"", gameObject().path(), layerName);
    _damage = damage;
    // The level part is not rescaled, so a steep shot flies slower: direction (0.6, 0.8, 0) with
    // force 10 gives a push of 6 along x.
    if (platform::Rigidbody* body = _rigidBody.get())
        body->addForce({shootDir.x * _force, 0, shootDir.z * _force}, platform::ForceKind::Impulse);
    else
        platform::logf("Bullet {}: _rigidBody is not set; it is not pushed", gameObject().path());
    // Kept so that an earlier hit can stop the timer.
    destoryRoutine = startRoutine(DestoryAfterTime());
}

platform::Routine Bullet::DestoryAfterTime() {
    co_await waitBeforeDestroy;
    // Set before the destruction, so a contact that still arrives is ignored. A bullet that times
    // out shows no hit effect and, if it is a grenade, does not blast.
    _ended = true;
    world().destroy(gameObject());
}

// Sight volumes (and other sensing volumes) sit on the ignore-raycast layer: a bullet passing
// one is noticed by it, and flies on.
void Bullet::onTriggerEnter(platform::Collider& other) {
    if (_ended || other.gameObject().layer() == platform::Layers::nameToLayer("Ignore Raycast"))
        return;
    if (isGrenade)
        Blast();
    else
        Hit(other);
}

void Bullet::onCollisionEnter(const platform::Collision&) {
    if (_ended) return;
    if (isGrenade)
        Blast();
    else
        DestroySelf();
}

// Any trigger ends the bullet, whether or not it finds someone to damage behind the collider.
void Bullet::Hit(platform::Collider& other) {
    if (other.compareTag(TagList::ENEMY)) {
        if (auto* enemy = other.getComponentInParent<EnemyController>()) {
            // The direction goes in before the damage, so it is already known if this hit kills.
            enemy->SetDeadDirection(transform().forward());
            enemy->TakeDamage(_damage, bulletType);
        }
    } else if (other.compareTag(TagList::PLAYER)) {
        DamagePlayer(&other.gameObject());
    }
    DestroySelf();
}

// Returns true only when damage was dealt; a missing object, player or health component gives
// false.
bool Bullet::DamagePlayer(platform::GameObject* from) {
    auto* player = from ? from->getComponentInParent<PlayerController>() : nullptr;
    PlayerHealth* health = player ? player->playerHealth.get() : nullptr;
    if (!health) return false;
    health->SetDeadDirection(transform().forward());
    health->TakeDamage(_damage);
    return true;
}

// Damage can set off deaths and drops, so the overlap is held by weak references while it is
// walked.
void Bullet::Blast() {
    if (_ended) return;
    std::vector<platform::Ref<platform::Collider>> inRange;
    // The query includes triggers, because tagged hit colliders may be triggers, and covers all
    // layers; the tags do the sorting afterwards.
    if (platform::PhysicsWorld* physics = platform::PhysicsWorld::of(world()))
        for (platform::Collider* c : physics->overlapSphere(transform().position(), _blastRange,
                                                            platform::LayerMask::everything(),
                                                            platform::TriggerQuery::Collide))
            inRange.emplace_back(c);
    // Shared by all colliders of this blast. With damage 10, an enemy with three tagged colliders
    // in range takes 30, but a player with three takes 10.
    bool playerHit = false;
    for (const auto& ref : inRange)
        if (platform::Collider* c = ref.get()) BlastCollider(*c, playerHit);
    DestroySelf();
}

// An enemy is pushed and damaged once per hit collider in range; the player once per blast.
void Bullet::BlastCollider(platform::Collider& collider, bool& playerHit) {
    platform::GameObject* parent = collider.gameObject().parentObject();
    if (collider.compareTag(TagList::ENEMY)) {
        // Only the direct parent is searched for the enemy, unlike a direct hit, which looks
        // further up the hierarchy.
        auto* enemy = parent ? parent->getComponent<EnemyController>() : nullptr;
        if (!enemy) return;
        enemy->AddForceDirection(transform().position());
        enemy->TakeDamage(_damage, bulletType);
    } else if (collider.compareTag(TagList::PLAYER) && !playerHit) {
        // Takes the result rather than plain true, so a player collider that leads to no health
        // component does not use up the blast's one hit.
        playerHit = DamagePlayer(parent);
    }
}

void Bullet::DestroySelf() {
    if (_ended) return;
    _ended = true;
    if (const platform::GameObject* effect = _hitEffect.get()) {
        platform::GameObject& instance =
            world().instantiate(*effect, transform().position(), effect->transform().rotation());
        // The effect is an object of its own and outlives the bullet by up to three seconds.
        world().destroy(instance, kHitEffectLifetime);
    }
    // Stops the pending timer, which would otherwise wake up for a bullet already being destroyed.
    stopRoutine(destoryRoutine);
    world().destroy(gameObject());
}

}  // namespace Vantorel
