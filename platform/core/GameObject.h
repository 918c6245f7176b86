#pragma once
// A scene object: a name, a tag, a layer, an own active flag, a Transform and components.
// A scene owns its objects; an object owns its components. Templates (loaded prefabs) are objects
// outside every scene that never update.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace platform {

class Component;
class Transform;
class Scene;
class World;

class GameObject final : public Object {
  public:
    PLATFORM_TYPE()
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Counts the changes at and below this object that alter what a walk of its tree meets: an
    // object activated or deactivated, moved in, out or among its siblings, or destroyed; a
    // component added, removed, enabled or disabled. A system that keeps what it found under an
    // object walks it again only when this moved.
    uint64_t treeVersion() const { return treeVersion_; }
    // Marks this object and its ancestors changed.
    void noteTreeEdit();

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    bool isTemplate() const { return scene_ == nullptr; }
    World& world() const { return *world_; }
    std::string displayName() const override { return name_; }
    // "/Root/Child/Leaf" for scene objects.
    std::string path() const;

    template <class T>
    T& addComponent() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& addComponent(const TypeInfo& type);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        getComponents(out);
        return out;
    }
    // The same into a list the caller keeps, for a search every frame.
    template <class T>
    void getComponents(std::vector<T*>& out) const {
        out.clear();
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(*c)) out.push_back(t);
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visit(includeInactive, [&](const GameObject& o) {
            if (!found) found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visit(includeInactive, [&](const GameObject& o) {
            for (T* t : o.getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parentObject())
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    GameObject* parentObject() const;
    size_t childCount() const;
    GameObject& child(size_t i) const;
    // Depth-first over this object and its descendants; the visitor returns false to stop.
    template <class F>
    bool visit(bool includeInactive, F&& f) const;

  private:
    friend class World;
    friend class Component;
    friend class Transform;
    GameObject(World& world, std::string name, Scene* scene);
    void attach(std::unique_ptr<Component> c);
    static bool isGone(const Component& c);
    void refreshActive(bool parentActive);

    World* world_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool constructing_ = false;  // being built by instantiate / loading: no callbacks yet
    size_t storeIndex_ = 0;      // place in the world's object list
    uint64_t treeVersion_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform

namespace platform {
template <class F>
bool GameObject::visit(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return true;
    if (!f(*this)) return false;
    for (size_t i = 0, n = childCount(); i < n; ++i)
        if (!child(i).visit(includeInactive, f)) return false;
    return true;
}
}  // namespace platform

#include "platform/core/Transform.h"
