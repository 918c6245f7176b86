/*
 * Coordinates the player's parts and decides when they may act. CannotMove gates both loops: each
 * frame reads input, lets the root follow the body, turns the model and runs shooting, while the
 * physics step turns the stored input into velocity. Death arrives as an event from the health
 * part, and the inventory and level-end calls set flags or switch parts off. References are
 * checked before use, and without the movement part neither loop does anything.
 */
#include "game/player/PlayerController.h"

#include "game/player/CameraFollow.h"
#include "game/player/PlayerAnimation.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerShooting.h"

namespace Vantorel {

const platform::TypeInfo& PlayerController::type() {
    using platform::field;
    using platform::method;
    static const platform::TypeInfo info =
        platform::makeType<PlayerController, platform::Component>(
            "PlayerController",
            {field("playerMovement", &PlayerController::playerMovement),
             field("playerShooting", &PlayerController::playerShooting),
             field("playerAnimation", &PlayerController::playerAnimation),
             field("playerHealth", &PlayerController::playerHealth),
             field("cameraFollow", &PlayerController::cameraFollow),
             field("isInCombat", &PlayerController::isInCombat),
             field("isOpeningIventroy", &PlayerController::isOpeningIventroy),
             field("gameEnded", &PlayerController::gameEnded)},
            {method("CannotMove", &PlayerController::CannotMove),
             method("TakeDamage", &PlayerController::TakeDamage),
             method("DisableRotateObject", &PlayerController::DisableRotateObject),
             method("SetIsOpeningInventory", &PlayerController::SetIsOpeningInventory)});
    return info;
}

void PlayerController::start() {
    if (PlayerHealth* health = playerHealth.get()) {
        // Subscribed before Init, so the death handler is in place before health is set up.
        health->OnDead.subscribe(*this, &PlayerController::PlayerHealth_OnDead);
        health->Init(this);
    }
    if (PlayerShooting* shooting = playerShooting.get()) shooting->Init(this);
    if (PlayerMovement* movement = playerMovement.get()) movement->Init(playerAnimation.get());
}

bool PlayerController::CannotMove() const {
    const PlayerHealth* health = playerHealth.get();
    // A player without a health part counts as alive; the other two flags still hold it.
    return (health && health->isDead) || gameEnded || isOpeningIventroy;
}

// The body keeps whatever velocity it has while the player cannot move; physics goes on.
void PlayerController::fixedUpdate() {
    PlayerMovement* movement = playerMovement.get();
    if (CannotMove() || !movement) return;
    movement->Movement();
    movement->AddForceIfFalling();
}

void PlayerController::update() {
    PlayerMovement* movement = playerMovement.get();
    if (CannotMove() || !movement) return;
    // Input has to be read first, because Rotate tests canMove and RunInUpdate takes the stored
    // input.
    movement->GetInput();
    movement->FollowRigidBody();
    PlayerShooting* shooting = playerShooting.get();
    // Without a shooting part the aim is zero, which Rotate takes as having no target.
    movement->Rotate(shooting ? shooting->CurrentTargetDirection() : platform::Vec3(0));
    if (shooting) shooting->RunInUpdate(movement->input);
}

void PlayerController::TakeDamage(int damage) {
    if (PlayerHealth* health = playerHealth.get()) health->TakeDamage(damage);
}

void PlayerController::DisableRotateObject() {
    if (PlayerMovement* movement = playerMovement.get()) movement->EnableRotateObject(false);
}

void PlayerController::SetIsOpeningInventory(bool value) {
    isOpeningIventroy = value;
    PlayerMovement* movement = playerMovement.get();
    if (!movement) return;
    movement->EnableJoystick(!value);
    if (!value) return;
    // The movement step is held while the backpack is open, so the last push must not carry on.
    movement->input = platform::Vec2(0);
    // With canMove false, Movement zeroes the body's velocity right here; fixedUpdate would not,
    // since CannotMove already holds it back. After closing, the next GetInput works canMove out
    // afresh.
    movement->canMove = false;
    movement->Movement();
}

void PlayerController::OnGameEnd() {
    if (PlayerMovement* movement = playerMovement.get()) movement->EnableJoystick(false);
}

void PlayerController::BeginExitWalk() {
    // Stops both loops, so Rotate cannot replace the walk started below with Idle and the physics
    // step no longer writes a velocity.
    gameEnded = true;
    if (CameraFollow* follow = cameraFollow.get()) follow->follow = false;
    if (PlayerShooting* shooting = playerShooting.get()) shooting->EnableRangeIndicator(false);
    if (PlayerMovement* movement = playerMovement.get()) movement->DisablePhysicsBody();
    if (PlayerAnimation* anim = playerAnimation.get()) {
        anim->PlayAnimation("Walk", 0.3f, 0, 0);
        // Set by hand because Rotate, which otherwise feeds this parameter from the input, no
        // longer runs.
        anim->SetFloat(PlayerAnimation::YMovement, 1);
    }
}

void PlayerController::OnLevelWon() {
    if (PlayerHealth* health = playerHealth.get()) health->SaveHealthForNextLevel();
}

void PlayerController::OnLevelFailed() {
    if (PlayerHealth* health = playerHealth.get()) health->ResetLastSavedHealth();
}

void PlayerController::PlayerHealth_OnDead() {
    // The health part sets isDead before raising the event, so both loops are already held when
    // the body is switched off.
    if (PlayerMovement* movement = playerMovement.get()) movement->DisablePhysicsBody();
    if (PlayerShooting* shooting = playerShooting.get()) shooting->OnPlayerDead();
}

}  // namespace Vantorel
