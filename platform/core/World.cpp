/*
 * Owns the game objects of one world and drives them through frames. Objects live in objects_, and
 * those with a scene hang from the roots of the active or the persistent one. A new component gets
 * a creation rank and a place in byType_, is awoken and enabled, waits in pendingStart_, and joins
 * the per-pass lists when it starts. frame() then moves the clock, runs starts, fixed steps,
 * updates, routines and late updates, and carries out queued destruction before rendering. Copies
 * are built silently in full and get their callbacks last. Destruction runs callbacks first, then
 * removes the raw pointers held in these lists before memory is freed.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"

namespace platform {
namespace {
World* g_current = nullptr;

// Maps ids of the original tree to the copies while cloning. Aliases lead from a replaced
// child's tree to its replacement's copy; an empty alias is a reference that cannot follow.
class TreeRemap final : public CloneContext {
  public:
    using Pairs = std::vector<std::pair<ObjectId, ObjectId>>;
    TreeRemap(const Pairs& map, const Pairs& aliases) : map_(map), aliases_(aliases) {}
    ObjectId remap(ObjectId original) const override {
        for (const Pairs* pairs : {&map_, &aliases_})
            for (const auto& [from, to] : *pairs)
                if (from == original) {
                    if (!to) lost.push_back(original);
                    return to;
                }
        return original;
    }
    mutable std::vector<ObjectId> lost;

  private:
    // Held by reference: both lists must outlive the remap and be complete before the first
    // lookup.
    const Pairs& map_;
    const Pairs& aliases_;
};

// The name of what a lost reference led to: "/Root/Child" or "/Root/Child (Type)".
std::string describe(ObjectId id) {
    // Lost ids belong to the original side, so the path printed is the one in the tree that was
    // copied from. An id that no longer resolves gives null, and both casts then fail.
    Object* o = Object::find(id);
    if (auto* go = dynamic_cast<GameObject*>(o)) return go->path();
    if (auto* c = dynamic_cast<Component*>(o))
        return c->gameObject().path() + " (" + c->typeInfo().name() + ")";
    return "a removed object";
}
}  // namespace

// One counter for the whole process, shared by all worlds. It is atomic, so two threads asking at
// once get different slots, counting up from 0.
size_t World::nextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

World::World()
    : active_(std::make_unique<Scene>("Untitled", -1)),
      persistent_(std::make_unique<Scene>("Persistent", -1)),
      routines_(std::make_unique<RoutineScheduler>(*this)),
      previous_(g_current) {
    // previous_ took the old value in the initializer list, before this line overwrites it. Worlds
    // can therefore nest, provided they are destroyed in the reverse order of their creation,
    // since each destructor puts back what it found.
    g_current = this;
}

World::~World() {
    // Objects first (their onDestroy may still talk to subsystems), then routines, then the
    // subsystems and services in the reverse order they came.
    for (Scene* s : {active_.get(), persistent_.get()}) {
        while (!s->roots_.empty()) destroyNow(*s->roots_.back());
    }
    // Objects made with a null scene are in no root list, so the loop above does not reach them.
    // They are freed here without onDestroy.
    objects_.clear();
    routines_.reset();
    while (!owned_.empty()) owned_.pop_back();
    g_current = previous_;
}

World& World::current() {
    // For callers that cannot go on without a world; currentOrNull is the variant for those that
    // can.
    if (!g_current) throw std::logic_error("no engine world exists");
    return *g_current;
}
World* World::currentOrNull() {
    return g_current;
}

// ---- Objects ----

GameObject& World::newObject(std::string name, Scene* scene) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), scene));
    GameObject& o = *owned;
    // The size before the push is the index the object is about to take. destroyNow finds the
    // object's slot by this number, so it must stay true whenever objects_ is reordered.
    o.storeIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    return o;
}

GameObject& World::createObject(std::string name, Transform* parent) {
    GameObject& o = newObject(std::move(name), active_.get());
    // While this is set, componentAttached registers components but does not activate them. The
    // object has no parent, final scene or activity yet, so no callback may see it.
    o.constructing_ = true;
    o.addComponent<Transform>();
    if (parent) {
        // A child belongs to its parent's scene, which may be the persistent one rather than the
        // active scene passed above.
        o.scene_ = parent->gameObject().scene_;
        o.transform_->parent_ = parent;
        parent->children_.push_back(o.transform_);
    } else {
        addRoot(o);
    }
    o.constructing_ = false;
    o.activeInHierarchy_ = parent ? parent->gameObject().activeInHierarchy() : true;
    return o;
}

GameObject& World::createTemplate(std::string name) {
    // The null scene marks an object outside all scenes: addRoot and removeRoot pass over it.
    GameObject& o = newObject(std::move(name), nullptr);
    o.addComponent<Transform>();
    return o;
}

void World::addRoot(GameObject& o) {
    if (o.scene_) o.scene_->roots_.push_back(&o);
}

void World::removeRoot(GameObject& o) {
    if (o.scene_) std::erase(o.scene_->roots_, &o);
}

void World::componentAttached(Component& c) {
    GameObject& o = c.gameObject();
    // Components of templates get no rank, no place in byType_ and no callbacks, so neither the
    // passes nor findComponents see them.
    if (o.isTemplate()) return;
    registerComponent(c);
    if (o.constructing_ || !o.activeInHierarchy()) return;
    activateComponent(c);
}

// Ranks only grow, so they give the order of creation. typeIndex_ remembers the component's slot
// in the list of its exact type, which lets unlist remove it without a search.
void World::registerComponent(Component& c) {
    c.creationRank_ = nextCreationRank_++;
    auto& ofType = byType_[&c.typeInfo()];
    c.typeIndex_ = ofType.size();
    ofType.push_back(&c);
}

// Every routine the component started; most never start one, and the search walks them all.
void World::stopRoutinesOf(Component& c) {
    if (c.startedRoutines_) routines_->stopAllOf(c.id());
}

namespace {
template <class List>
auto placeOfRank(List& list, uint64_t rank) {
    // Needs the list in ascending rank. It compares ranks alone, so entries whose component was
    // set to null still hold their place and the binary search keeps working.
    return std::lower_bound(list.begin(), list.end(), rank,
                            [](const auto& entry, uint64_t r) { return entry.rank < r; });
}
}  // namespace

// Where its rank puts it: at the end but for a component made long ago and started late.
void World::listInPasses(Component& c) {
    // A component enters the lists of all passes, whatever it implements; runPass drops it later
    // where the callback is lacking. With ranks 3, 7 and 9 listed, a late starter of rank 5 goes
    // in before 7.
    for (auto& list : passes_)
        list.insert(placeOfRank(list, c.creationRank_), {c.creationRank_, &c});
}

void World::unlist(Component& c) {
    for (auto& list : passes_) {
        // The entry is emptied, not erased, because runPass may be walking this list by index and
        // an erase would shift the rest under it. compactLive removes the gaps at the end of the
        // frame. The pointer is compared too, as a component that never started is not listed.
        const auto at = placeOfRank(list, c.creationRank_);
        if (at != list.end() && at->component == &c) {
            at->component = nullptr;
            liveHasGaps_ = true;
        }
    }
    // Swapped out rather than erased (a shot's destruction would walk every live shot): lookups
    // by type sort what they find into walk order anyway.
    auto it = byType_.find(&c.typeInfo());
    if (it == byType_.end()) return;
    auto& ofType = it->second;
    if (c.typeIndex_ >= ofType.size() || ofType[c.typeIndex_] != &c) return;
    // The last entry fills the hole and learns its new index. With four entries and index 1
    // leaving, the one at 3 moves to 1 and the list shrinks to three. If the component is itself
    // the last, it is copied onto itself and popped.
    ofType[c.typeIndex_] = ofType.back();
    ofType[c.typeIndex_]->typeIndex_ = c.typeIndex_;
    ofType.pop_back();
    // An index past any list makes a second call return at the range check above.
    c.typeIndex_ = SIZE_MAX;
}

// Awake (once), then onEnable and a place in the start queue when the component is enabled.
void World::activateComponent(Component& c) {
    if (!c.awoken_) {
        // Set before the call, so an activation triggered from inside awake does not run awake
        // again. Awake also runs for a component that is disabled, as enabled_ is not looked at
        // until later.
        c.awoken_ = true;
        guarded(c, "awake", [&] { c.awake(); });
        if (!Object::find(c.id()) || c.destroyPending_ || !c.gameObject().activeInHierarchy())
            return;
    }
    // enabledCalled_ keeps onEnable and onDisable strictly in pairs: a second activation stops
    // here, and deactivateComponent does nothing unless it is set.
    if (!c.enabled_ || c.enabledCalled_) return;
    c.enabledCalled_ = true;
    guarded(c, "onEnable", [&] { c.onEnable(); });
    // start happens once in a component's life. Switching it off and on again before then leaves
    // it queued a single time.
    if (!c.started_ && !c.queuedForStart_) {
        c.queuedForStart_ = true;
        pendingStart_.push_back(&c);
    }
}

void World::deactivateComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    guarded(c, "onDisable", [&] { c.onDisable(); });
}

void World::setActiveInTree(GameObject& o, bool parentActive) {
    // An object is active when its own switch and all its ancestors' are on. When the result does
    // not change, its components are left alone, but the children are still visited.
    const bool now = parentActive && o.activeSelf_;
    if (now != o.activeInHierarchy_) {
        o.activeInHierarchy_ = now;
        // Copy: callbacks may add components to this object.
        std::vector<Component*> comps;
        for (auto& c : o.components_) comps.push_back(c.get());
        for (Component* c : comps) {
            if (c->destroyPending_) continue;
            if (now) {
                activateComponent(*c);
            } else {
                deactivateComponent(*c);
                // Routines end when the object goes inactive, after onDisable, so one started by
                // that callback ends too. Activating the object again does not bring them back
                // here.
                stopRoutinesOf(*c);
            }
            // The nested call has already dealt with the components and children for the newer
            // state; going on would apply the outdated one.
            if (o.activeInHierarchy_ != now) return;  // a callback switched it back
        }
    }
    // Copied because callbacks further down may add or move children while the loop runs. The
    // field is passed rather than now, so the children follow the state as it stands.
    std::vector<Transform*> children = o.transform_->children_;
    for (Transform* child : children) setActiveInTree(child->gameObject(), o.activeInHierarchy_);
}

void World::awakeTree(GameObject& root) {
    // Cleared on the whole tree before the first callback. Otherwise a component that an awake
    // adds elsewhere in the tree would be held back by componentAttached and miss its activation.
    root.visit(true, [&](const GameObject& co) {
        auto& o = const_cast<GameObject&>(co);
        o.constructing_ = false;
        return true;
    });
    // The objects are collected first and called afterwards, so callbacks that change the tree do
    // not disturb the walk. Activity is checked again before each component, since an earlier
    // callback may have switched its object off.
    std::vector<GameObject*> order;
    root.visit(false, [&](const GameObject& o) {
        order.push_back(const_cast<GameObject*>(&o));
        return true;
    });
    for (GameObject* o : order) {
        std::vector<Component*> comps;
        for (auto& c : o->components_) comps.push_back(c.get());
        for (Component* c : comps)
            if (o->activeInHierarchy_ && !c->destroyPending_) activateComponent(*c);
    }
}

struct World::CloneMaps {
    TreeRemap::Pairs copied;   // original -> copy; the copy takes the original's fields
    TreeRemap::Pairs aliases;  // a replaced child's tree -> its replacement's copy
    const std::vector<ChildSwap>& swaps;

    const GameObject* replacementFor(const GameObject& child) const {
        for (const ChildSwap& s : swaps)
            if (s.child == &child) return s.replacement;
        return nullptr;
    }
    // `old` and everything below it lead to the objects at the same paths in `now` (or null);
    // a component to the one of its type and rank there.
    void alias(const GameObject& old, GameObject* now) {
        // A null now gives an empty id, which remap reports as lost. It is passed on to the
        // children, so everything below a missing object is lost as well.
        aliases.emplace_back(old.id(), now ? now->id() : ObjectId{});
        for (const auto& c : old.components_) {
            const auto same = [&](const GameObject& o) {
                std::vector<ObjectId> ids;
                for (const auto& k : o.components_)
                    if (&k->typeInfo() == &c->typeInfo()) ids.push_back(k->id());
                return ids;
            };
            const auto before = same(old);
            // The rank counts components of the same type only. If the old object holds types A,
            // B, A, its second A has rank 1 and leads to the second A of the new object; if there
            // is just one A there, the alias stays empty.
            const size_t rank =
                size_t(std::find(before.begin(), before.end(), c->id()) - before.begin());
            const auto there = now ? same(*now) : std::vector<ObjectId>{};
            aliases.emplace_back(c->id(), rank < there.size() ? there[rank] : ObjectId{});
        }
        for (const Transform* child : old.transform_->children_) {
            // Children are matched by name, level by level, so the order of siblings may differ
            // between the two trees.
            Transform* match = now ? now->transform_->find(child->gameObject().name_) : nullptr;
            alias(child->gameObject(), match ? &match->gameObject() : nullptr);
        }
    }
};

GameObject& World::cloneTree(const GameObject& original, Scene* scene, CloneMaps& maps) {
    GameObject& copy = newObject(original.name_, scene);
    // Stays set until awakeTree or finishLoading clears it. The components added below have
    // default fields at this point and must not be awoken.
    copy.constructing_ = true;
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.activeSelf_ = original.activeSelf_;
    maps.copied.emplace_back(original.id(), copy.id());
    for (const auto& c : original.components_) {
        if (c->destroyPending_) continue;
        Component* made = nullptr;
        if (dynamic_cast<const Transform*>(c.get())) {
            made = &copy.addComponent<Transform>();
        } else if (c->typeInfo().canCreate()) {
            made = &copy.addComponent(c->typeInfo());
        } else {
            logf("Cannot copy component {} of {}: its type has no factory", c->typeInfo().name(),
                 original.name_);
            continue;
        }
        // Written straight to the field, so no onEnable or onDisable runs while the copy is being
        // built.
        made->enabled_ = c->enabled_;
        maps.copied.emplace_back(c->id(), made->id());
    }
    const Transform& ot = *original.transform_;
    copy.transform_->localPosition_ = ot.localPosition_;
    copy.transform_->localRotation_ = ot.localRotation_;
    copy.transform_->localScale_ = ot.localScale_;
    for (const Transform* child : ot.children_) {
        const GameObject& from = child->gameObject();
        const GameObject* swapIn = maps.replacementFor(from);
        GameObject& c = cloneTree(swapIn ? *swapIn : from, scene, maps);
        // The replacement takes the place and name of the child it stands in for, while its
        // contents and local placement are its own. Aliasing waits until its subtree has been
        // cloned, because it looks up the new objects by path.
        if (swapIn) {
            c.name_ = from.name_;
            maps.alias(from, &c);
        }
        c.transform_->parent_ = copy.transform_;
        copy.transform_->children_.push_back(c.transform_);
    }
    return copy;
}

// Copies the tree with its fields (inside references remapped) and hangs it under `parent`
// (or at the scene root); placement and creation callbacks are left to the caller.
GameObject& World::copyTree(const GameObject& original, Transform* parent, bool asTemplate,
                            const std::vector<ChildSwap>& swaps, std::vector<std::string>* lost) {
    CloneMaps maps{.copied = {}, .aliases = {}, .swaps = swaps};
    // A template copy has no scene, a child takes its parent's, and a root goes to the active
    // scene.
    Scene* scene = asTemplate ? nullptr : parent ? parent->gameObject().scene_ : active_.get();
    GameObject& root = cloneTree(original, scene, maps);
    TreeRemap remap(maps.copied, maps.aliases);
    // Fields are copied after the whole tree exists, since a component may refer to an object
    // cloned later than itself. Pairs of game objects fail the cast and are skipped. Transforms
    // are skipped too: cloneTree has already set their placement, and their parent and children
    // must be the copy's own.
    for (const auto& [from, to] : maps.copied) {
        auto* src = dynamic_cast<Component*>(Object::find(from));
        auto* dst = dynamic_cast<Component*>(Object::find(to));
        if (src && dst && !dynamic_cast<Transform*>(dst))
            copyFields(src->typeInfo(), src, dst, remap);
    }
    // One line per failed lookup, so a target referred to from two fields is listed twice.
    if (lost)
        for (ObjectId id : remap.lost) lost->push_back(describe(id));
    Transform& t = *root.transform_;
    if (parent) {
        t.parent_ = parent;
        parent->children_.push_back(&t);
    }
    if (!parent) addRoot(root);
    t.dirty_ = false;
    t.markDirty();
    return root;
}

// Effective activity of the new tree, then its creation callbacks.
void World::finishCopy(GameObject& root) {
    // Reads the parent's result, so it depends on the visit reaching parents before their
    // children. Under an inactive root every object comes out inactive, whatever its own switch
    // says.
    root.visit(true, [&](const GameObject& co) {
        auto& o = const_cast<GameObject&>(co);
        const GameObject* p = o.parentObject();
        o.activeInHierarchy_ = o.activeSelf_ && (p ? p->activeInHierarchy_ : true);
        return true;
    });
    root.noteTreeEdit();
    awakeTree(root);
}

GameObject& World::instantiate(const GameObject& original, Transform* parent,
                               bool worldPositionStays) {
    // A scene original keeps its world placement; a template's values are its world placement.
    const bool fromScene = !original.isTemplate();
    // Taken before the copy is made. cloneTree copies local values, which mean something else
    // under another parent: an original at local x 2 under an unrotated, unscaled parent at x 10
    // is at world x 12, and a root copy must be placed at 12, not 2.
    const Vec3 worldPos =
        fromScene ? original.transform().position() : original.transform().localPosition_;
    const Quat worldRot =
        fromScene ? original.transform().rotation() : original.transform().localRotation_;
    GameObject& root = copyTree(original, parent);
    Transform& t = *root.transform_;
    // With a parent and worldPositionStays false, the copied local values stand and are read
    // relative to the new parent.
    if (!parent || worldPositionStays) {
        t.setPosition(worldPos);
        t.setRotation(worldRot);
    }
    finishCopy(root);
    return root;
}

GameObject& World::instantiate(const GameObject& original, Vec3 position, Quat rotation,
                               Transform* parent) {
    GameObject& root = copyTree(original, parent);
    root.transform_->setPosition(position);
    root.transform_->setRotation(rotation);
    finishCopy(root);  // placed before the creation callbacks, which may read it
    return root;
}

// Matches by position in the component list, so the copy must hold its components in the same
// order as the original, without gaps. Returns null when the copy has no component at that index.
Component* World::matchingComponent(const Component& original, GameObject& copy) const {
    const auto& from = original.gameObject().components_;
    for (size_t i = 0; i < from.size(); ++i)
        if (from[i].get() == &original && i < copy.components_.size())
            return copy.components_[i].get();
    return nullptr;
}

void World::destroy(Object& object, float delay) {
    // Every object needs its transform for the tree links, so it cannot be removed on its own.
    if (auto* t = dynamic_cast<Transform*>(&object)) {
        logf("Cannot destroy the Transform of {}; destroy the object instead",
             t->gameObject().name());
        return;
    }
    if (delay > 0) {
        // The queue keeps ids, not pointers, so an object that dies earlier is simply not found
        // when its time comes. The delay counts in scaled game time: asked at 10 with a delay of
        // 2.5, it falls due at 12.5, and later in real time if the time scale is below 1. Until
        // then the object is not marked and can still be found.
        destroyQueue_.push_back({object.id(), time_.time + delay});
        return;
    }
    if (auto* o = dynamic_cast<GameObject*>(&object)) {
        if (o->destroyPending_) return;
        // Marked at once, so searches pass over it while it lives on until flushDestroyed; a
        // second request returns early.
        o->destroyPending_ = true;
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (c->destroyPending_) return;
    }
    destroyQueue_.push_back({object.id(), time_.time});
}

// Callbacks run and memory is freed before this returns, so the caller's reference is dead
// afterwards. A Transform is left alone by destroyComponentNow.
void World::destroyImmediate(Object& object) {
    if (auto* o = dynamic_cast<GameObject*>(&object))
        destroyNow(*o);
    else if (auto* c = dynamic_cast<Component*>(&object))
        destroyComponentNow(*c);
}

GameObject& World::createLoading(std::string name, Transform* parent, bool asTemplate) {
    GameObject& o = newObject(std::move(name), asTemplate ? nullptr
                                               : parent   ? parent->gameObject().scene_
                                                          : active_.get());
    // Unlike createObject, this leaves the flag set, so components can be added and filled without
    // callbacks. The caller must end with finishLoading on the root.
    o.constructing_ = true;
    o.addComponent<Transform>();
    if (parent) {
        o.transform_->parent_ = parent;
        parent->children_.push_back(o.transform_);
    } else {
        addRoot(o);
    }
    return o;
}

GameObject& World::copyLoading(const GameObject& original, Transform* parent, bool asTemplate) {
    // No creation callbacks have run on the result; finishLoading is still due, as after
    // createLoading.
    return copyTree(original, parent, asTemplate);
}

GameObject& World::copyLoading(const GameObject& original, Transform* parent, bool asTemplate,
                               const std::vector<ChildSwap>& swaps,
                               std::vector<std::string>& lost) {
    return copyTree(original, parent, asTemplate, swaps, &lost);
}

void World::finishLoading(GameObject& root) {
    // A template is released from construction without any awake, and its activity is not worked
    // out.
    if (root.isTemplate()) {
        root.visit(true, [](const GameObject& o) {
            const_cast<GameObject&>(o).constructing_ = false;
            return true;
        });
        return;
    }
    root.transform_->markDirty();
    finishCopy(root);
}

void World::destroyComponentNow(Component& c) {
    if (dynamic_cast<Transform*>(&c)) return;
    GameObject& o = c.gameObject();
    c.destroyPending_ = true;
    if (!o.isTemplate()) {
        // The order matters: onDisable, then onDestroy, then the routines, so one started by
        // either callback is stopped too. onDestroy is owed only to a component that was awoken.
        // pendingStart_ and the other lists hold raw pointers, so they must let go before the
        // erase below frees the component.
        deactivateComponent(c);
        if (c.awoken_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
        stopRoutinesOf(c);
        unlist(c);
        std::erase(pendingStart_, &c);
    }
    o.noteTreeEdit();
    auto it = std::find_if(o.components_.begin(), o.components_.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) o.components_.erase(it);
}

void World::destroyNow(GameObject& o) {
    // Callbacks for the whole tree first, while every object of it is still readable.
    std::vector<GameObject*> tree;
    o.visit(true, [&](const GameObject& g) {
        tree.push_back(const_cast<GameObject*>(&g));
        return true;
    });
    // Two rounds over the tree: every onDisable comes before the first onDestroy.
    for (GameObject* g : tree) {
        g->destroyPending_ = true;
        if (g->isTemplate()) continue;
        for (auto& c : g->components_) {
            c->destroyPending_ = true;
            deactivateComponent(*c);
        }
    }
    for (GameObject* g : tree) {
        if (g->isTemplate()) continue;
        for (auto& c : g->components_) {
            if (c->awoken_) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
            stopRoutinesOf(*c);
            unlist(*c);
        }
    }
    // The queue holds raw pointers, and these components are about to be freed.
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyPending_; });
    o.noteTreeEdit();  // after the callbacks, which may have looked at the tree
    if (o.transform_->parent_)
        o.transform_->detachFromParent();
    else
        removeRoot(o);
    // Children go before their parents, so no transform points at a freed parent.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* g = *it;
        // Constant-time removal: the last object moves into the freed slot and is told its new
        // index. With five objects and index 1 leaving, the one at 4 becomes 1. Skipping the index
        // update would make a later destruction remove the wrong object.
        const size_t index = g->storeIndex_;
        std::swap(objects_[index], objects_.back());
        objects_[index]->storeIndex_ = index;
        objects_.pop_back();
    }
}

void World::flushDestroyed() {
    if (destroyQueue_.empty()) return;
    // Due entries leave the queue before anything is destroyed, because onDisable and onDestroy
    // may call destroy and append to it. What they add waits for the next flush.
    std::vector<PendingDestroy> due;
    std::erase_if(destroyQueue_, [&](const PendingDestroy& p) {
        if (p.at > time_.time) return false;
        due.push_back(p);
        return true;
    });
    for (const auto& p : due) {
        // An entry whose object already went with its parent, earlier in this loop, gives null and
        // is passed over.
        Object* obj = Object::find(p.id);
        if (auto* o = dynamic_cast<GameObject*>(obj))
            destroyNow(*o);
        else if (auto* c = dynamic_cast<Component*>(obj))
            destroyComponentNow(*c);
    }
}

void World::keepAcrossScenes(GameObject& o) {
    if (o.transform_->parent_) {
        logf("{} must be a root object to survive scene loads", o.name());
        return;
    }
    if (o.scene_ == persistent_.get()) return;
    // removeRoot and addRoot both go by scene_, so the object must leave its old list before the
    // field changes and join the new one after. beginScene empties the active scene alone, which
    // is why the move is enough to survive it.
    removeRoot(o);
    o.visit(true, [&](const GameObject& g) {
        const_cast<GameObject&>(g).scene_ = persistent_.get();
        return true;
    });
    addRoot(o);
}

// ---- Finding ----

GameObject* World::find(std::string_view nameOrPath) const {
    if (!nameOrPath.empty() && nameOrPath.front() == '/') {
        // "/Root/A/B" splits into root "Root" and the rest "A/B". If one root of that name lacks
        // the rest, later roots with the same name are tried. A path also finds inactive objects;
        // a plain name, further down, returns active ones only.
        std::string_view rest = nameOrPath.substr(1);
        const size_t slash = rest.find('/');
        const std::string_view rootName = rest.substr(0, slash);
        const std::string_view below =
            slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        for (const Scene* s : {active_.get(), persistent_.get()})
            for (GameObject* r : s->roots_) {
                if (r->destroyPending_ || r->name_ != rootName) continue;
                if (Transform* t = r->transform_->find(below)) return &t->gameObject();
            }
        return nullptr;
    }
    for (GameObject* o : findAllByName(nameOrPath))
        if (o->activeInHierarchy_) return o;
    return nullptr;
}

// Over the roots as they stand when the walk begins, copied into a list kept for each level of
// walks within walks, so a walk every frame does not allocate.
void World::forEachObject(const std::function<void(GameObject&)>& f) const {
    if (rootCopies_.size() <= walkDepth_) rootCopies_.emplace_back();
    // A walk started from inside f uses the list one level deeper, so it does not overwrite the
    // one being read here. The guard lowers the depth again even if f throws.
    std::vector<GameObject*>& roots = rootCopies_[walkDepth_];
    struct Depth {
        size_t& depth;
        explicit Depth(size_t& d) : depth(++d) {}
        ~Depth() { --depth; }
    } nested(walkDepth_);
    for (const Scene* s : {active_.get(), persistent_.get()}) {
        roots.assign(s->roots_.begin(), s->roots_.end());
        for (GameObject* r : roots)
            r->visit(true, [&](const GameObject& o) {
                f(const_cast<GameObject&>(o));
                return true;
            });
    }
}

std::vector<GameObject*> World::findAllByName(std::string_view name) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& o) {
        if (o.name_ == name && !o.destroyPending_) out.push_back(&o);
    });
    return out;
}

GameObject* World::findWithTag(std::string_view tag) const {
    // The first in walk order, with the active scene ahead of the persistent one.
    auto all = findAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& o) {
        if (o.tag_ == tag && o.activeInHierarchy_ && !o.destroyPending_) out.push_back(&o);
    });
    return out;
}

// A component's place in a walk of the scenes: the scene, the root, the child at each level
// (counted from 1), then 0 and its place among its object's components, so an object's own
// components come before its children's.
void World::appendWalkOrder(const Component& c, std::vector<size_t>& key) const {
    // The key is built from the component upwards and then reversed; only the part from here on is
    // turned, as earlier keys share the vector. For the second component of the first child of the
    // third root in the active scene, 1, 0, 1, 2, 0 is pushed and becomes 0, 2, 1, 0, 1. The
    // root's own first component has 0, 2, 0, 0 and so sorts before it.
    const size_t first = key.size();
    auto indexIn = [](const auto& list, const auto* item) {
        size_t i = 0;
        while (i < list.size() && &*list[i] != item) ++i;
        return i;
    };
    const GameObject* o = &c.gameObject();
    key.push_back(indexIn(o->components_, &c));
    key.push_back(0);
    for (; o->parentObject(); o = o->parentObject())
        key.push_back(1 + indexIn(o->parentObject()->transform().children(), &o->transform()));
    key.push_back(indexIn(o->scene_->roots_, o));
    key.push_back(o->scene_ == active_.get() ? 0 : 1);
    std::reverse(key.begin() + long(first), key.end());
}

void World::sortInWalkOrder(std::vector<Component*>& list) const {
    walkKeys_.clear();
    walkOrder_.clear();
    for (Component* c : list) {
        // All keys lie end to end in one vector, and each entry stores offsets rather than
        // iterators, since the vector may move as it grows. Each key is computed once instead of
        // at every comparison, and both buffers are kept between calls.
        const size_t begin = walkKeys_.size();
        appendWalkOrder(*c, walkKeys_);
        walkOrder_.push_back({begin, walkKeys_.size(), c});
    }
    const auto at = [&](size_t i) { return walkKeys_.begin() + long(i); };
    std::sort(walkOrder_.begin(), walkOrder_.end(), [&](const WalkKey& a, const WalkKey& b) {
        return std::lexicographical_compare(at(a.begin), at(a.end), at(b.begin), at(b.end));
    });
    for (size_t i = 0; i < list.size(); ++i) list[i] = walkOrder_[i].component;
}

// From the lists of live components by type rather than a walk of every object (this runs
// several times a frame), in the order the walk would give.
std::vector<Component*> World::findComponents(const TypeInfo& type, bool includeInactive) const {
    std::vector<Component*> out;
    findComponents(type, out, includeInactive);
    return out;
}

void World::findComponents(const TypeInfo& type, std::vector<Component*>& out,
                           bool includeInactive) const {
    out.clear();
    for (const auto& [t, list] : byType_) {
        // byType_ is keyed by exact type, so asking for a base type gathers the lists of all types
        // derived from it.
        if (!t->isA(type)) continue;
        for (Component* c : list) {
            const GameObject& o = c->gameObject();
            if (c->destroyPending_ || (!includeInactive && !o.activeInHierarchy_) ||
                o.destroyPending_)
                continue;
            out.push_back(c);
        }
    }
    if (out.size() > 1) sortInWalkOrder(out);
}

// ---- Scenes ----

Scene& World::beginScene(std::string name, int buildIndex) {
    // Subsystems hear of the unloading while the old scene and its objects are still whole.
    // Objects in the persistent scene are not touched.
    for (Subsystem* s : subsystems_) s->sceneUnloading(*this, *active_);
    while (!active_->roots_.empty()) destroyNow(*active_->roots_.back());
    active_ = std::make_unique<Scene>(std::move(name), buildIndex);
    time_.sceneLoadTime = time_.time;
    return *active_;
}

// ---- The frame ----

void World::invokeRealtime(float seconds, std::function<void()> fn) {
    // Real time, so neither the time scale nor a pause delays it. The -1 lets the frame test
    // always pass, leaving the time as the sole condition.
    realtimeCalls_.push_back({time_.realtimeSinceStartup + seconds, -1, std::move(fn)});
}

void World::invokeNextFrame(std::function<void()> fn) {
    // Time 0 has always been reached, so the frame count decides: queued in frame 7, it runs in
    // frame 8, even when queued from another delayed call.
    realtimeCalls_.push_back({0, time_.frameCount, std::move(fn)});
}

void World::runPendingStarts() {
    // The size is read on every turn, so components queued by a start are started in this same
    // call.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        c->queuedForStart_ = false;
        // An inactive component drops out of the queue without starting. As its queued flag is
        // cleared, activateComponent queues it again when it is next enabled.
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        listInPasses(*c);  // before start, which may destroy it
        guarded(*c, "start", [&] { c->start(); });
    }
    pendingStart_.clear();
}

// Components made during the pass wait for the next one: they start between passes. One found to
// lack the callback leaves the pass's list.
void World::runPass(Pass pass) {
    // These three tables and passes_ are all indexed by Pass, so their entries must follow the
    // order of that enum.
    static constexpr std::array<void (Component::*)(), kPassCount> kCalls{
        &Component::fixedUpdate, &Component::update, &Component::lateUpdate};
    static constexpr std::array<ComponentCallback, kPassCount> kCallbacks{
        ComponentCallback::FixedUpdate, ComponentCallback::Update, ComponentCallback::LateUpdate};
    static constexpr std::array<std::string_view, kPassCount> kNames{"fixedUpdate", "update",
                                                                     "lateUpdate"};
    auto& list = passes_[pass];
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i].component;
        if (!c || !c->isActiveAndEnabled()) continue;
        guarded(*c, kNames[pass], [&] { (c->*kCalls[pass])(); });
        // `c` may be gone from the list after the call (nothing is listed during a pass).
        if (list[i].component == c && c->lacks(kCallbacks[pass])) {
            list[i].component = nullptr;
            liveHasGaps_ = true;
        }
    }
}

void World::runFixedSteps() {
    // A step of 0 (a time-scale tween to 0 scales it too) would never end the loop.
    time_.fixedDeltaTime = std::max(time_.fixedDeltaTime, 0.0001f);
    // Limits the catching up in one frame, at least one step: a maximum of 0.25 with steps of 0.1
    // allows 3. The small tolerance in the loop keeps a step from slipping to the next frame
    // through rounding.
    const int maxSteps = std::max(1, int(std::ceil(time_.maximumDeltaTime / time_.fixedDeltaTime)));
    int steps = 0;
    while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-9 && steps < maxSteps) {
        time_.fixedTime += time_.fixedDeltaTime;
        ++steps;
        time_.inFixedStep = true;
        runPass(kFixedPass);
        for (Subsystem* s : subsystems_) s->fixedStep(*this, time_.fixedDeltaTime);
        routines_->resumeFixedStep();
        time_.inFixedStep = false;
    }
    // At the limit the backlog is dropped down to one step. With steps of 0.1, a limit of 3 and
    // time going from 0 to 1, fixedTime reaches 0.3 and is then lifted to about 0.9, so slow
    // frames do not pile up ever more steps.
    if (steps == maxSteps)
        time_.fixedTime = std::max(time_.fixedTime, time_.time - time_.fixedDeltaTime);
}

void World::compactLive() {
    if (!liveHasGaps_) return;
    // Runs at the end of a frame, when no pass is walking the lists by index. Erasing keeps the
    // order of the rest, which placeOfRank depends on.
    for (auto& list : passes_) std::erase_if(list, [](const Listed& l) { return !l.component; });
    liveHasGaps_ = false;
}

void World::frame(float realDelta) {
    if (passDepth_ > 0) {
        log("World::frame called from inside a frame; ignored");
        return;
    }
    // Restored however the frame ends, so one failure cannot refuse every later frame.
    struct PassDepth {
        int& depth;
        explicit PassDepth(int& d) : depth(++d) {}
        ~PassDepth() { --depth; }
    } inFrame(passDepth_);
    realDelta = std::max(0.0f, realDelta);
    // Only game time is clamped and scaled; the unscaled clocks take the full delta. With 0.5 real
    // seconds, a maximum of 0.1 and a scale of 2, game time moves by 0.2 and unscaled time by 0.5.
    const float clamped = std::min(realDelta, time_.maximumDeltaTime);
    time_.frameCount += 1;
    time_.unscaledDeltaTime = realDelta;
    time_.unscaledTime += realDelta;
    time_.realtimeSinceStartup += realDelta;
    time_.frameDeltaTime = clamped * time_.timeScale;
    time_.time += time_.frameDeltaTime;

    for (Subsystem* s : subsystems_) s->beginFrame(*this);  // 1
    runPendingStarts();                                     // 2
    runFixedSteps();                                        // 3
    // Starts run again before the update and late passes, so a component made in the stage before
    // gets its start and its first update in this frame.
    runPendingStarts();
    runPass(kFramePass);       // 4
    routines_->resumeFrame();  // 5
    for (size_t i = 0; i < realtimeCalls_.size();) {
        const RealtimeCall& call = realtimeCalls_[i];
        if (call.at <= time_.realtimeSinceStartup && call.afterFrame < time_.frameCount) {
            // Moved out and erased before it runs, because the call may queue others and make the
            // vector reallocate. The index stays put, as the next entry has slid into this place.
            auto fn = std::move(realtimeCalls_[i].fn);
            realtimeCalls_.erase(realtimeCalls_.begin() + long(i));
            guardedCall("a delayed call", fn);
        } else {
            ++i;
        }
    }
    for (Subsystem* s : subsystems_) s->afterRoutines(*this);  // 6
    for (Subsystem* s : subsystems_) s->animate(*this);        // 7
    runPendingStarts();
    runPass(kLatePass);                                 // 8
    // After the last pass and before rendering, so objects destroyed during the updates are not
    // there to be drawn. A destroy asked for while rendering or later waits for the next frame.
    flushDestroyed();                                   // 9
    for (Subsystem* s : subsystems_) s->render(*this);  // 10
    routines_->resumeEndOfFrame();
    for (Subsystem* s : subsystems_) s->endFrame(*this);
    compactLive();
}

void World::step(int count, float realDelta) {
    // Each frame gets the full realDelta, so the total advance is count times that; a count of 0
    // or less does nothing.
    for (int i = 0; i < count; ++i) frame(realDelta);
}

}  // namespace platform
