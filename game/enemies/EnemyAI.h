#pragma once
// The enemy's state machine over the navmesh: idle or patrol until the player is noticed, follow
// to within a part of the weapon's range, then stand, turn and fire. A player at another height
// sends it back to its patrol; death ends it. Each state runs as its own routine, once a frame.
// The sight volume (a sphere of the weapon's range) hears bodies and bullets coming in and, while
// the player's body stays inside, runs the view tests.
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform {
class NavAgent;
class SphereCollider;
}  // namespace platform

namespace Vantorel {

class EnemyController;

class EnemyAI final : public platform::Component {
  public:
    PLATFORM_TYPE()

    enum class EnemyAIStates { Idle = 0, Patrol = 1, Follow = 2, Attack = 3, Flee = 4, Dead = 5 };
    enum class ViewSensitivity { Strict = 0, Loose = 1 };

    platform::Ref<platform::GameObject> currentTarget;

    void Init(EnemyController* enemyController);
    EnemyAIStates CurrentState() const { return _currentState; }
    void SetCurrentState(EnemyAIStates value);
    void NextWayPoint();
    void CheckSensitivity();
    bool FieldOfView() const;
    bool ClearView() const;
    void RotateToFaceEnemy();
    void SetSphereColliderRadius(float newRadius);
    void EnableAgent(bool value);

    bool canSeeTarget() const { return _canSeeTarget; }
    int currentWaypointIndex() const { return _currentWaypointIndex; }
    ViewSensitivity viewSensitivity() const { return _viewSensitivity; }

    void update() override;
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerStay(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

  private:
    platform::Routine IdleRoutine();
    platform::Routine PatrolRoutine();
    platform::Routine FollowRoutine();
    platform::Routine AttackRoutine();
    bool InState(EnemyAIStates state) const { return _currentState == state; }
    bool PathPending() const;
    float RemainingDistance() const;
    void SetDestination(platform::Vec3 position);
    void Alert();
    bool IsAlerting(const platform::Collider& other) const;
    float WeaponRange() const;
    platform::Vec3 TargetDirectionFrom(platform::Vec3 from) const;

    std::vector<platform::Ref<platform::GameObject>> _patrolWayPoints;
    platform::Ref<platform::GameObject> _eyePoint;
    platform::Ref<platform::NavAgent> _agent;
    float _sightAngle = 60;
    float _rotateSpeed = 5;
    float _followRange = 0.6f;
    EnemyAIStates _startState = EnemyAIStates::Idle;
    ViewSensitivity _viewSensitivity = ViewSensitivity::Strict;
    platform::Ref<platform::SphereCollider> _sphereCollider;
    EnemyAIStates _currentState = EnemyAIStates::Idle;
    int _currentWaypointIndex = 0;
    bool _canSeeTarget = false;
    platform::Ref<EnemyController> _enemyController;
};

}  // namespace Vantorel

template <>
struct platform::EnumNames<Vantorel::EnemyAI::EnemyAIStates> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 6> names{
        {{"Idle", 0}, {"Patrol", 1}, {"Follow", 2}, {"Attack", 3}, {"Flee", 4}, {"Dead", 5}}};
};

template <>
struct platform::EnumNames<Vantorel::EnemyAI::ViewSensitivity> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 2> names{
        {{"Strict", 0}, {"Loose", 1}}};
};
