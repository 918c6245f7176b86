/*
 * Drives one enemy by running a single routine per state and steering a navigation agent from it.
 * Init picks the player as target and enters the start state; later changes also go through
 * SetCurrentState, which stops the old routine before starting the new. Trigger events feed the
 * routines through _canSeeTarget, which CheckSensitivity computes under the strictness that a
 * routine last set. The routines call the EnemyController for animation and shots, and it calls
 * back to resize the sight sphere and to set the Dead state.
 */
#include "game/enemies/EnemyAI.h"

#include <algorithm>
#include <cmath>

#include "game/enemies/EnemyController.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/weapons/TagList.h"
#include "game/weapons/Weapon.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace Vantorel {

using States = EnemyAI::EnemyAIStates;

const platform::TypeInfo& EnemyAI::type() {
    using A = EnemyAI;
    using platform::field;
    using platform::method;
    static const platform::TypeInfo info = platform::makeType<A, platform::Component>(
        "EnemyAI",
        {field("_patrolWayPoints", &A::_patrolWayPoints), field("_eyePoint", &A::_eyePoint),
         field("_agent", &A::_agent), field("_sightAngle", &A::_sightAngle),
         field("_rotateSpeed", &A::_rotateSpeed), field("_followRange", &A::_followRange),
         field("currentTarget", &A::currentTarget), field("_startState", &A::_startState),
         field("_viewSensitivity", &A::_viewSensitivity),
         field("_sphereCollider", &A::_sphereCollider), field("_currentState", &A::_currentState),
         field("_currentWaypointIndex", &A::_currentWaypointIndex),
         field("_canSeeTarget", &A::_canSeeTarget),
         field("_enemyController", &A::_enemyController)},
        {method("NextWayPoint", &A::NextWayPoint), method("CheckSensitivity", &A::CheckSensitivity),
         method("FieldOfView", &A::FieldOfView), method("ClearView", &A::ClearView),
         method("RotateToFaceEnemy", &A::RotateToFaceEnemy),
         method("SetSphereColliderRadius", &A::SetSphereColliderRadius),
         method("EnableAgent", &A::EnableAgent)});
    return info;
}

// The target is set before the state, because the follow and attack routines end at once without
// one.
void EnemyAI::Init(EnemyController* enemyController) {
    _enemyController = enemyController;
    GameManager* gm = GameManager::Instance.get();
    PlayerController* player = gm ? gm->playerController.get() : nullptr;
    currentTarget = player ? &player->gameObject() : nullptr;
    SetCurrentState(_startState);
}

void EnemyAI::SetCurrentState(EnemyAIStates value) {
    _currentState = value;
    // This covers the routine that asked for the change as well, which is why each routine returns
    // soon after changing state instead of looping on.
    stopAllRoutines();
    switch (value) {
        case States::Idle:
            startRoutine(IdleRoutine());
            break;
        case States::Patrol:
            startRoutine(PatrolRoutine());
            break;
        case States::Follow:
            startRoutine(FollowRoutine());
            break;
        case States::Attack:
            startRoutine(AttackRoutine());
            break;
        case States::Dead:
            // Death starts no routine; the agent is halted so that the body does not walk on along
            // its last path.
            if (platform::NavAgent* agent = _agent.get()) agent->stop();
            break;
        case States::Flee:
            break;
    }
}

bool EnemyAI::PathPending() const {
    return _agent && _agent->pathPending();
}

// Reports 0 without an agent, which reads as having arrived, so callers check the agent first.
float EnemyAI::RemainingDistance() const {
    return _agent ? _agent->remainingDistance() : 0;
}

void EnemyAI::SetDestination(platform::Vec3 position) {
    if (platform::NavAgent* agent = _agent.get()) agent->setDestination(position);
}

// Without a controller or weapon the range is 0, which shrinks both the follow distance and the
// view ray to nothing.
float EnemyAI::WeaponRange() const {
    EnemyController* controller = _enemyController.get();
    Weapon* weapon = controller ? controller->currentWeapon.get() : nullptr;
    return weapon ? weapon->range : 0;
}

void EnemyAI::Alert() {
    SetCurrentState(States::Follow);
    if (EnemyController* controller = _enemyController.get())
        controller->EnableTargetedIndicator(true);
}

// Each routine checks its state after every wait: a state change stops it, and so does a death
// that a subscriber causes inside a pass.
platform::Routine EnemyAI::IdleRoutine() {
    while (InState(States::Idle)) {
        if (_enemyController) _enemyController->PlayAnimation("Idle", 0.3f, 0);
        if (_canSeeTarget) {
            Alert();
            co_return;
        }
        co_await platform::NextFrame{};
    }
}

platform::Routine EnemyAI::PatrolRoutine() {
    // Without way points there is nowhere to go: stand until something enters the sight volume.
    if (_patrolWayPoints.empty() || !_agent) co_return;
    const int count = int(_patrolWayPoints.size());
    auto wayPoint = [this](int i) {
        platform::GameObject* p = _patrolWayPoints[size_t(i)].get();
        return p ? p->transform().position() : transform().position();
    };
    // The index is a registered field and may not fit the list, so it is brought into range before
    // use.
    _currentWaypointIndex = std::clamp(_currentWaypointIndex, 0, count - 1);
    while (InState(States::Patrol)) {
        if (_enemyController) _enemyController->PlayAnimation("Walk", 0.3f, 0);
        _viewSensitivity = ViewSensitivity::Strict;
        _agent->stoppingDistance = 0;
        _agent->resume();
        SetDestination(wayPoint(_currentWaypointIndex));
        while (PathPending()) co_await platform::NextFrame{};
        if (!InState(States::Patrol)) co_return;
        if (RemainingDistance() < 2) {
            _currentWaypointIndex = (_currentWaypointIndex + 1) % count;
            SetDestination(wayPoint(_currentWaypointIndex));
        }
        if (_canSeeTarget) {
            Alert();
            co_return;
        }
        co_await platform::NextFrame{};
    }
}

platform::Routine EnemyAI::FollowRoutine() {
    if (!_agent) co_return;
    while (InState(States::Follow)) {
        platform::GameObject* target = currentTarget.get();
        if (!target) co_return;
        if (_enemyController) _enemyController->PlayAnimation("Walk", 0.3f, 0);
        _viewSensitivity = ViewSensitivity::Loose;
        // At the default 0.6, a weapon of range 10 makes the enemy halt 6 units from the target,
        // well inside its reach.
        _agent->stoppingDistance = _followRange * WeaponRange();
        // The agent is still halted when AttackRoutine hands back to this state, so it has to be
        // released.
        _agent->resume();
        SetDestination(target->transform().position());
        while (PathPending()) co_await platform::NextFrame{};
        if (!InState(States::Follow) || !currentTarget) co_return;
        // Height is checked apart from path distance: under 0.3 the enemy may attack, over 0.3 it
        // gives up and patrols, and at exactly 0.3 it keeps following.
        const float dy =
            std::abs(currentTarget->transform().position().y - transform().position().y);
        if (dy < 0.3f && RemainingDistance() < _agent->stoppingDistance) {
            _agent->stop();
            SetCurrentState(States::Attack);
            if (_enemyController) _enemyController->EnableTargetedIndicator(true);
            co_return;
        }
        if (dy > 0.3f) {
            SetCurrentState(States::Patrol);
            co_return;
        }
        co_await platform::NextFrame{};
    }
}

platform::Routine EnemyAI::AttackRoutine() {
    if (!_agent) co_return;
    while (InState(States::Attack)) {
        while (PathPending()) co_await platform::NextFrame{};
        platform::GameObject* target = currentTarget.get();
        if (!InState(States::Attack) || !target) co_return;
        if (_enemyController) _enemyController->PlayAnimation("Idle", 0.3f, 0);
        // The agent stays halted here; the destination is refreshed so that RemainingDistance
        // keeps measuring the way to a moving target.
        SetDestination(target->transform().position());
        RotateToFaceEnemy();
        // The limit is the one FollowRoutine left on the agent. At 6, a target that steps back to
        // 7 is followed again.
        if (RemainingDistance() > _agent->stoppingDistance) {
            SetCurrentState(States::Follow);
            co_return;
        }
        if (_enemyController) _enemyController->ShootBullet();
        co_await platform::NextFrame{};
    }
}

void EnemyAI::update() {
    if (_agent && RemainingDistance() < 0.5f) NextWayPoint();
}

// Heads for the current point and then advances the index, so afterwards the index names the point
// after the destination.
void EnemyAI::NextWayPoint() {
    if (_patrolWayPoints.empty()) return;
    _currentWaypointIndex = std::clamp(_currentWaypointIndex, 0, int(_patrolWayPoints.size()) - 1);
    if (platform::GameObject* p = _patrolWayPoints[size_t(_currentWaypointIndex)].get())
        SetDestination(p->transform().position());
    _currentWaypointIndex = (_currentWaypointIndex + 1) % int(_patrolWayPoints.size());
}

platform::Vec3 EnemyAI::TargetDirectionFrom(platform::Vec3 from) const {
    if (!currentTarget) return platform::Vec3(0);
    const platform::Vec3 d = currentTarget->transform().position() - from;
    const float length = glm::length(d);
    return length < 1e-5f ? platform::Vec3(0) : d / length;
}

void EnemyAI::RotateToFaceEnemy() {
    const platform::Vec3 d = TargetDirectionFrom(transform().position());
    // Yaw 0 faces +z and 90 faces +x: a target straight along +z gives atan2(-1, 0) = -90, and
    // adding 90 makes 0. The height difference plays no part, so the enemy stays upright.
    const float yaw = std::atan2(-d.z, d.x) * platform::kRad2Deg + 90;
    // At speed 5 a frame of 0.02 s turns a tenth of the way; the cap keeps a long frame from
    // turning past the target.
    const float t = std::min(1.0f, _rotateSpeed * world().time().frameDeltaTime);
    transform().setRotation(
        platform::nlerp(transform().rotation(), platform::euler({0, yaw, 0}), t));
}

bool EnemyAI::IsAlerting(const platform::Collider& other) const {
    return other.compareTag(TagList::PLAYER_BODY) || other.compareTag(TagList::BULLET);
}

void EnemyAI::onTriggerEnter(platform::Collider& other) {
    if (InState(States::Dead) || !IsAlerting(other)) return;
    // Without this test a bullet or body entering mid-attack would restart the chase through
    // Alert.
    if (InState(States::Follow) || InState(States::Attack)) return;
    Alert();
}

void EnemyAI::onTriggerStay(platform::Collider& other) {
    if (InState(States::Dead) || !IsAlerting(other)) return;
    CheckSensitivity();
}

void EnemyAI::onTriggerExit(platform::Collider&) {
    // Any collider leaving clears the flag; if an alerting one is still inside, its next stay
    // event computes it anew.
    _canSeeTarget = false;
}

void EnemyAI::CheckSensitivity() {
    // The angle test comes first, so the raycast is skipped when the angle alone decides: a pass
    // under Loose, a failure under Strict.
    if (_viewSensitivity == ViewSensitivity::Loose)
        _canSeeTarget = FieldOfView() || ClearView();
    else
        _canSeeTarget = FieldOfView() && ClearView();
}

bool EnemyAI::FieldOfView() const {
    const platform::GameObject* eye = _eyePoint.get();
    if (!eye || !currentTarget) return false;
    const platform::Vec3 forward = eye->transform().forward();
    const platform::Vec3 toTarget =
        currentTarget->transform().position() - eye->transform().position();
    // When the eye and target coincide there is no angle to measure, and it counts as 0, dead
    // ahead. Otherwise the limit applies to each side of forward, so 60 spans a cone of 120.
    const bool degenerate = glm::length(forward) < 1e-5f || glm::length(toTarget) < 1e-5f;
    return (degenerate ? 0.0f : platform::angle(forward, toTarget)) <= _sightAngle;
}

bool EnemyAI::ClearView() const {
    const platform::GameObject* eye = _eyePoint.get();
    platform::PhysicsWorld* physics = platform::PhysicsWorld::of(world());
    if (!eye || !physics || !currentTarget) return false;
    const platform::Vec3 origin = eye->transform().position();
    platform::LayerMask mask = platform::LayerMask::everything();
    // A negative index is taken to mean that the layer is not defined, and shifting by it would be
    // undefined behaviour.
    if (const int ignore = platform::Layers::nameToLayer("Ignore Raycast"); ignore >= 0)
        mask.bits &= ~(1u << ignore);
    // Volumes do not block the view: the player's hit box around its body would hide it.
    const auto hit = physics->raycast(origin, TargetDirectionFrom(origin), WeaponRange(), mask,
                                      platform::TriggerQuery::Ignore);
    // The first thing struck has to be the player's body; a wall in between or an empty ray counts
    // as not seen.
    return hit && hit->collider && hit->collider->compareTag(TagList::PLAYER_BODY);
}

void EnemyAI::SetSphereColliderRadius(float newRadius) {
    if (platform::SphereCollider* sphere = _sphereCollider.get()) sphere->setRadius(newRadius);
}

void EnemyAI::EnableAgent(bool value) {
    if (platform::NavAgent* agent = _agent.get()) agent->setEnabled(value);
}

}  // namespace Vantorel
