#pragma once
// A simulated body. Its colliders are those on its object and on descendants without a nearer
// body. A dynamic body writes its simulated placement back to the transform after each physics
// step; a kinematic one follows its transform (or movePosition / moveRotation) and pushes
// dynamic bodies without being pushed.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

namespace physics {
struct BodyProxy;
}

enum class ForceKind {
    Force,           // mass x distance / s^2, over the next step
    Acceleration,    // distance / s^2, over the next step, whatever the mass
    Impulse,         // mass x distance / s, at once
    VelocityChange,  // distance / s, at once, whatever the mass
};

template <>
struct EnumNames<ForceKind> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 4> names{
        {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}}};
};

// Bits of Rigidbody::freeze().
enum FreezeAxes : int {
    FreezeNone = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
};

template <>
struct EnumNames<FreezeAxes> {
    static constexpr bool defined = true;
    static constexpr bool flags = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 6> names{
        {{"PositionX", FreezePositionX},
         {"PositionY", FreezePositionY},
         {"PositionZ", FreezePositionZ},
         {"RotationX", FreezeRotationX},
         {"RotationY", FreezeRotationY},
         {"RotationZ", FreezeRotationZ}}};
};

class Rigidbody final : public Component {
  public:
    PLATFORM_TYPE()
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    FreezeAxes freeze() const { return freeze_; }
    void setFreeze(FreezeAxes axes);

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(Vec3 w);

    // Placement of the body in the simulation (the transform's until it has simulated).
    Vec3 position() const;
    Quat rotation() const;

    void addForce(Vec3 force, ForceKind kind = ForceKind::Force);
    // A push away from `centre` towards the body's position, falling off linearly from
    // `strength` at the centre to 0 at `radius`, measured to the nearest point of the body's
    // solid colliders; a radius of 0 pushes with full strength at any distance. The push comes
    // from `upwardsModifier` below the centre, which lifts what it throws. Applied at the
    // body's position (no spin).
    void addExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceKind kind = ForceKind::Force);

    // Moves a kinematic body during the next physics step (a dynamic one is placed there).
    void movePosition(Vec3 position);
    void moveRotation(Quat rotation);

    bool isSleeping() const;
    void wakeUp();

  protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class PhysicsWorld;
    friend struct physics::BodyProxy;
    void leaveWorld();
    void settingsChanged();

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    FreezeAxes freeze_ = FreezeNone;
    Vec3 velocity_{0};  // kept while the body is outside the world
    Vec3 angularVelocity_{0};
    physics::BodyProxy* proxy_ = nullptr;  // owned by the physics world while registered
};

}  // namespace platform
