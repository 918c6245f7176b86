#pragma once
// The base of every component. The engine calls these at fixed moments (see World::frame):
// awake on creation, onEnable / onDisable, start before the first frame, fixedUpdate each physics
// step, update each frame, lateUpdate after every update, onDestroy at destruction.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

namespace platform {

class GameObject;
class Transform;
class World;
class Collider;    // platform/physics
struct Collision;  // platform/physics

// The callbacks the world calls on every component that has one. The base versions below mark
// the component as having none of its own, so passes, contact reports and the IK pass skip it
// afterwards (an override therefore never calls the base version).
enum class ComponentCallback : uint8_t {
    FixedUpdate,
    Update,
    LateUpdate,
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    AnimatorIK,
};

class Component : public Object {
  public:
    PLATFORM_TYPE()
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    std::string displayName() const override;

    // A disabled component gets no frame callbacks; its routines keep running.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool compareTag(std::string_view tag) const;

    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Callbacks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() { markLacking(ComponentCallback::FixedUpdate); }
    virtual void update() { markLacking(ComponentCallback::Update); }
    virtual void lateUpdate() { markLacking(ComponentCallback::LateUpdate); }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) { markLacking(ComponentCallback::TriggerEnter); }
    virtual void onTriggerStay(Collider&) { markLacking(ComponentCallback::TriggerStay); }
    virtual void onTriggerExit(Collider&) { markLacking(ComponentCallback::TriggerExit); }
    virtual void onCollisionEnter(const Collision&) {
        markLacking(ComponentCallback::CollisionEnter);
    }
    virtual void onAnimatorIK(int /*layer*/) { markLacking(ComponentCallback::AnimatorIK); }

    // Whether a call of `callback` showed that this component has none of its own.
    bool lacks(ComponentCallback callback) const { return (lacking_ >> unsigned(callback)) & 1u; }

  private:
    friend class GameObject;
    friend class World;
    void markLacking(ComponentCallback callback) { lacking_ |= uint8_t(1u << unsigned(callback)); }

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // onEnable ran and onDisable has not
    bool started_ = false;
    bool destroyPending_ = false;
    bool queuedForStart_ = false;
    uint8_t lacking_ = 0;  // bit per ComponentCallback
    // Rank among the world's components by creation, the order of its update passes.
    uint64_t creationRank_ = 0;
    size_t typeIndex_ = SIZE_MAX;  // place in the world's list of live components of its type
    bool startedRoutines_ =
        false;  // so leaving the world looks for its routines only if it has any
};

}  // namespace platform

#include "platform/core/GameObject.h"

namespace platform {
inline Transform& Component::transform() const {
    return gameObject_->transform();
}
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyPending_;
}
template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
    return gameObject_->getComponentInParent<T>();
}
}  // namespace platform
