/*
 * Keeps an object's components, active flag and tree version, and finds its relatives through its
 * Transform. Both addComponent forms end in attach, which sets the owner, remembers the Transform
 * and tells the world. Edits to the tree climb the parents through noteTreeEdit, so a system that
 * keeps search results can tell when to search again.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEdits.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace platform {

const TypeInfo& GameObject::type() {
    static const TypeInfo info = makeType<GameObject, void>("GameObject");
    return info;
}

GameObject::GameObject(World& world, std::string name, Scene* scene)
    : world_(&world), scene_(scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer >= 32) {
        logf("Layer {} is out of range for {}", layer, name_);
        return;
    }
    layer_ = layer;
    noteSceneEdit();
}

std::string GameObject::path() const {
    // Built from the leaf up: "/Leaf", then "/Child/Leaf", then "/Root/Child/Leaf".
    std::string p = "/" + name_;
    for (const GameObject* o = parentObject(); o; o = o->parentObject()) p = "/" + o->name_ + p;
    return p;
}

GameObject* GameObject::parentObject() const {
    // transform_ is null until a Transform is attached; until then the object counts as having no
    // parent.
    Transform* parent = transform_ ? transform_->parent() : nullptr;
    return parent ? &parent->gameObject() : nullptr;
}

size_t GameObject::childCount() const {
    return transform_->children().size();
}
GameObject& GameObject::child(size_t i) const {
    return transform_->children()[i]->gameObject();
}

bool GameObject::isGone(const Component& c) {
    return c.destroyPending_;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!isTemplate() && !constructing_) {
        const GameObject* parent = parentObject();
        // A root has no parent to hold it inactive, so it passes true.
        world_->setActiveInTree(*this, parent ? parent->activeInHierarchy() : true);
    }
    noteTreeEdit();
}

void GameObject::noteTreeEdit() {
    for (GameObject* o = this; o; o = o->parentObject()) ++o->treeVersion_;
}

Component& GameObject::addComponent(const TypeInfo& type) {
    std::unique_ptr<Object> made = type.create();
    auto* c = dynamic_cast<Component*>(made.get());
    if (!c) throw std::invalid_argument("not a component type: " + type.name());
    // Ownership is given up only after the cast worked; on the throw above, made still deletes the
    // object.
    made.release();
    attach(std::unique_ptr<Component>(c));
    return *c;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (auto* t = dynamic_cast<Transform*>(&ref)) transform_ = t;
    // The owner and transform_ are set by now, so the world receives a component that can already
    // reach its object.
    world_->componentAttached(ref);
    noteTreeEdit();
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (!isGone(*c) && c->typeInfo().isA(type)) return c.get();
    return nullptr;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    const TypeInfo* t = TypeRegistry::find(typeName);
    // A registered type is matched by isA, while the loop below needs the exact name.
    if (t) return getComponent(*t);
    for (const auto& c : components_)  // a type not registered: match by name
        if (!isGone(*c) && c->typeInfo().name() == typeName) return c.get();
    return nullptr;
}

}  // namespace platform
