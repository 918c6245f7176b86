#pragma once
// The engine's world: objects and scenes, the frame loop, time, routines and the subsystems.
// One world is current at a time (tests create and tear down their own).
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Subsystem.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace platform {

struct RoutineState;
class RoutineScheduler;

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static World* currentOrNull();

    Time& time() { return time_; }
    const Time& time() const { return time_; }

    // ---- Objects ----
    // A new active object at the root of the active scene (or under `parent`).
    GameObject& createObject(std::string name = "GameObject", Transform* parent = nullptr);
    // A template object: outside every scene, never updated, source of instantiate().
    GameObject& createTemplate(std::string name = "GameObject");

    // Copies the tree of `original`: fresh components whose serialised fields are copied,
    // references inside the tree redirected to the copies, references outside kept.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    template <class T>
    T& instantiate(const T& component, Vec3 position, Quat rotation, Transform* parent = nullptr) {
        GameObject& copy = instantiate(component.gameObject(), position, rotation, parent);
        return static_cast<T&>(*matchingComponent(component, copy));
    }
    template <class T>
    T& instantiate(const T& component, Transform* parent = nullptr,
                   bool worldPositionStays = false) {
        GameObject& copy = instantiate(component.gameObject(), parent, worldPositionStays);
        return static_cast<T&>(*matchingComponent(component, copy));
    }

    // Destroys a GameObject (with its children) or a component at the end of the frame, or
    // after `delay` scaled seconds. Until then it stays readable.
    void destroy(Object& object, float delay = 0);
    void destroy(GameObject* object, float delay = 0) {
        if (object) destroy(*object, delay);
    }
    void destroyImmediate(Object& object);

    // ---- Loading (for the resource loader) ----
    // Objects built piece by piece get no callbacks until finishLoading(root).
    GameObject& createLoading(std::string name, Transform* parent, bool asTemplate);
    GameObject& copyLoading(const GameObject& original, Transform* parent, bool asTemplate);
    // The same with whole children of `original` replaced: each copied from `replacement` but
    // named as the child, so that paths still lead into it. What referred into a replaced child
    // refers to the object (and the component of the same type and rank) at the same path in
    // the new one; the paths it lacks are added to `lost`, and those references come out empty.
    struct ChildSwap {
        const GameObject* child;
        const GameObject* replacement;
    };
    GameObject& copyLoading(const GameObject& original, Transform* parent, bool asTemplate,
                            const std::vector<ChildSwap>& swaps, std::vector<std::string>& lost);
    void finishLoading(GameObject& root);
    void keepAcrossScenes(GameObject& object);

    // ---- Finding ----
    // "/Root/Child" is a path from a scene root; a plain name finds the first active object.
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllByName(std::string_view name) const;
    std::vector<Component*> findComponents(const TypeInfo& type,
                                           bool includeInactive = false) const;
    // The same into a list the caller keeps, so a search every frame need not allocate.
    void findComponents(const TypeInfo& type, std::vector<Component*>& out,
                        bool includeInactive = false) const;
    template <class T>
    T* findObjectOfType() const {
        findComponents(T::type(), found_);
        return found_.empty() ? nullptr : static_cast<T*>(found_.front());
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        findObjectsOfType(out, includeInactive);
        return out;
    }
    template <class T>
    void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        findComponents(T::type(), found_, includeInactive);
        out.clear();
        for (Component* c : found_) out.push_back(static_cast<T*>(c));
    }
    // Every object of the loaded scenes, depth first, in root order (active or not).
    void forEachObject(const std::function<void(GameObject&)>& f) const;

    // ---- Scenes ----
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // Replaces the active scene by a new empty one; everything not marked to survive goes.
    Scene& beginScene(std::string name, int buildIndex);

    // ---- Subsystems and services ----
    // Subsystems take part in the frame in the order they were added; they and services go in
    // the reverse order, after every object.
    template <class T>
    T& addSubsystem(std::unique_ptr<T> s) {
        T& ref = *s;
        subsystems_.push_back(s.get());
        addService(std::shared_ptr<T>(std::move(s)));
        return ref;
    }
    // A service is any long-lived engine object reached by type (the settings store, say).
    template <class T>
    T& addService(std::shared_ptr<T> s) {
        T& ref = *s;
        const size_t slot = serviceSlot<T>();
        if (services_.size() <= slot) services_.resize(slot + 1, nullptr);
        services_[slot] = s.get();
        owned_.push_back(std::move(s));
        return ref;
    }
    // Looked up many times a frame (every component's world state), so by a number per type
    // rather than a hash of the type's name.
    template <class T>
    T* service() const {
        const size_t slot = serviceSlot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
    }
    template <class T>
    T& require() const;  // logs and throws when the service is missing

    // ---- The frame ----
    // Runs one whole frame with `realDelta` seconds of real time since the last one.
    void frame(float realDelta);
    // Runs `count` frames of `realDelta` each (headless and tests).
    void step(int count, float realDelta = 1.0f / 60.0f);

    // Calls `fn` on the main loop once `seconds` of real time have passed.
    void invokeRealtime(float seconds, std::function<void()> fn);
    // Calls `fn` at the next turn of the main loop (the next frame's routine pass).
    void invokeNextFrame(std::function<void()> fn);

    // Calls a game callback, logging an exception with the object's name instead of stopping.
    template <class F>
    void guarded(const Object& who, std::string_view what, F&& f);
    // The same for a call that belongs to no object (a delayed call).
    template <class F>
    static void guardedCall(std::string_view what, F&& f);

    RoutineScheduler& routines() { return *routines_; }

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void registerComponent(Component& c);
    void listInPasses(Component& c);
    void unlist(Component& c);
    void stopRoutinesOf(Component& c);
    void appendWalkOrder(const Component& c, std::vector<size_t>& key) const;
    void sortInWalkOrder(std::vector<Component*>& list) const;
    void componentAttached(Component& c);
    void awakeTree(GameObject& root);
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void runPendingStarts();
    void runFixedSteps();
    enum Pass : size_t { kFixedPass, kFramePass, kLatePass, kPassCount };
    void runPass(Pass pass);
    void flushDestroyed();
    void destroyNow(GameObject& o);
    void destroyComponentNow(Component& c);
    void removeRoot(GameObject& o);
    void addRoot(GameObject& o);
    void setActiveInTree(GameObject& o, bool parentActive);
    GameObject& newObject(std::string name, Scene* scene);
    struct CloneMaps;
    GameObject& cloneTree(const GameObject& original, Scene* scene, CloneMaps& maps);
    GameObject& copyTree(const GameObject& original, Transform* parent, bool asTemplate = false,
                         const std::vector<ChildSwap>& swaps = {},
                         std::vector<std::string>* lost = nullptr);
    void finishCopy(GameObject& root);
    Component* matchingComponent(const Component& original, GameObject& copy) const;
    void compactLive();

    Time time_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // scene objects and templates, any order
    // Per update pass, the components started that may have the callback, in creation order;
    // null when gone or found to lack it. One never started is left out: a level holds thousands
    // in objects never shown (menus, pools), which every pass would otherwise step over.
    struct Listed {
        uint64_t rank;  // the component's creation rank, kept when it goes so the list stays sorted
        Component* component;
    };
    std::array<std::vector<Listed>, 3> passes_;
    uint64_t nextCreationRank_ = 1;
    std::unordered_map<const TypeInfo*, std::vector<Component*>> byType_;  // live, by exact type
    bool liveHasGaps_ = false;
    // Scratch of the searches by type, kept so they do not allocate once grown.
    mutable std::vector<Component*> found_;
    struct WalkKey {
        size_t begin, end;  // in walkKeys_
        Component* component;
    };
    mutable std::vector<WalkKey> walkOrder_;
    mutable std::vector<size_t> walkKeys_;
    mutable std::deque<std::vector<GameObject*>> rootCopies_;  // per level of nested walks
    mutable size_t walkDepth_ = 0;
    std::vector<Component*> pendingStart_;
    struct PendingDestroy {
        ObjectId id;
        double at;
    };
    std::vector<PendingDestroy> destroyQueue_;
    struct RealtimeCall {
        double at;
        int64_t afterFrame;  // never in the frame that posted it
        std::function<void()> fn;
    };
    std::vector<RealtimeCall> realtimeCalls_;
    std::vector<Subsystem*> subsystems_;
    static size_t nextServiceSlot();
    template <class T>
    static size_t serviceSlot() {
        static const size_t slot = nextServiceSlot();
        return slot;
    }
    std::vector<void*> services_;  // by service slot
    std::vector<std::shared_ptr<void>> owned_;
    std::unique_ptr<RoutineScheduler> routines_;
    int passDepth_ = 0;
    World* previous_ = nullptr;
};

}  // namespace platform

#include "platform/core/Log.h"

namespace platform {
namespace detail {
template <class F, class Where>
void logExceptions(F&& f, Where&& where) {
    try {
        f();
    } catch (const std::exception& e) {
        logf("Exception in {}: {}", where(), e.what());
    } catch (...) {
        logf("Exception in {}", where());
    }
}
}  // namespace detail
template <class F>
void World::guarded(const Object& who, std::string_view what, F&& f) {
    detail::logExceptions(f, [&] { return fmt::format("{} of {}", what, who.displayName()); });
}
template <class F>
void World::guardedCall(std::string_view what, F&& f) {
    detail::logExceptions(f, [&] { return std::string(what); });
}
// Engine state that belongs to the world code runs in (the layer table, the random sequence):
// each world starts with its own, so tests and reloads begin clean. Outside any world (unit tests
// of the piece itself) one process-wide instance serves.
template <class T>
T& worldState(World& w) {
    if (T* s = w.service<T>()) return *s;
    return w.addService(std::make_shared<T>());
}
template <class T>
T& worldState() {
    if (World* w = World::currentOrNull()) return worldState<T>(*w);
    static T outside;
    return outside;
}
template <class T>
T& World::require() const {
    if (T* s = service<T>()) return *s;
    logf("Missing engine service {}", typeid(T).name());
    throw std::runtime_error("missing service");
}
}  // namespace platform
