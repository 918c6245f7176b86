#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEdits.h"
#include "platform/core/World.h"

namespace platform {

const TypeInfo& Transform::type() {
    static const TypeInfo info = makeType<Transform, Component>(
        "Transform",
        {
            property("localPosition", &Transform::localPosition, &Transform::setLocalPosition),
            property("localRotation", &Transform::localRotation, &Transform::setLocalRotation),
            property("localScale", &Transform::localScale, &Transform::setLocalScale),
            property("position", &Transform::position, &Transform::setPosition),
            property("rotation", &Transform::eulerAngles, &Transform::setEulerAngles),
        });
    return info;
}

// A child's version includes its parent's, so a walk only has to reach the children read since
// the last one: an enemy that moves every frame, whose parts nobody reads, touches no child.
void Transform::markDirty() {
    ++ownVersion_;
    noteSceneEdit();
    if (dirty_) return;  // descendants are already dirty
    dirty_ = true;
    if (childrenDirty_) return;
    for (Transform* c : children_) c->markDirty();
    childrenDirty_ = true;
}

// A transform that is dirty already has dirty descendants, whose versions include its own: a
// bone set every frame walks no children (a skeleton is set bone after bone, top down).
void Transform::localChanged() {
    if (!dirty_) {
        markDirty();
        return;
    }
    ++ownVersion_;
    noteSceneEdit();
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    localChanged();
}
void Transform::setLocalRotation(Quat q) {
    localRotation_ = q;
    localChanged();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    localChanged();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        const Mat4 local = trs(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
        inverseFresh_ = false;
        if (parent_) parent_->childrenDirty_ = false;
    }
    return world_;
}

// Kept while the matrix stands: a crowd placed under a still level asks the level's every frame.
const Mat4& Transform::worldToLocalMatrix() const {
    const Mat4& world = localToWorldMatrix();
    if (!inverseFresh_) {
        inverse_ = glm::inverse(world);
        inverseFresh_ = true;
    }
    return inverse_;
}

// Asked of a transform whose matrix is stale, the position is worked out from the parent's
// matrix, summed in the order the matrix product sums its last column, so it is the same to the
// bit; the transform stays stale, and the next move of its parent need not reach it.
Vec3 Transform::position() const {
    if (!dirty_) return Vec3(world_[3]);
    if (!parent_) return localPosition_;
    const Mat4& m = parent_->localToWorldMatrix();
    const Vec3 p = localPosition_;
    return Vec3(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3] * 1.0f);
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) q = quatMul(t->localRotation_, q);
    return q;
}

void Transform::setRotation(Quat q) {
    setLocalRotation(parent_ ? quatMul(inverse(parent_->rotation()), q) : q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
    return s;
}

Vec3 Transform::transformPoint(Vec3 p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1));
}
Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1));
}
Vec3 Transform::transformDirection(Vec3 d) const {
    return platform::rotate(rotation(), d);
}
Vec3 Transform::inverseTransformDirection(Vec3 d) const {
    return platform::rotate(inverse(rotation()), d);
}
Vec3 Transform::transformVector(Vec3 v) const {
    return Vec3(localToWorldMatrix() * Vec4(v, 0));
}

void Transform::rotate(Vec3 eulerDegrees) {
    setLocalRotation(quatMul(localRotation_, euler(eulerDegrees)));
}

void Transform::lookAt(Vec3 worldPoint, Vec3 up) {
    setRotation(lookRotation(worldPoint - position(), up));
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::detachFromParent() {
    if (parent_) std::erase(parent_->children_, this);
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(*this)) {
        logf("Cannot parent {} under its own descendant {}", gameObject().name(),
             parent->gameObject().name());
        return;
    }
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    World& w = world();
    if (!parent_) w.removeRoot(gameObject());
    if (parent_) parent_->gameObject().noteTreeEdit();
    detachFromParent();
    parent_ = parent;
    if (parent)
        parent->children_.push_back(this);
    else
        w.addRoot(gameObject());
    if (worldPositionStays) {
        localPosition_ = parent ? parent->inverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent ? quatMul(inverse(parent->rotation()), worldRot) : worldRot;
        const Vec3 ps = parent ? parent->lossyScale() : Vec3(1);
        localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    dirty_ = false;
    markDirty();
    GameObject& o = gameObject();
    if (!o.isTemplate() && !o.constructing_)
        w.setActiveInTree(o, parent ? parent->gameObject().activeInHierarchy() : true);
    o.noteTreeEdit();
    noteTreeMove();
}

int Transform::siblingIndex() const {
    if (parent_) {
        const auto& list = parent_->children_;
        return int(std::find(list.begin(), list.end(), this) - list.begin());
    }
    const Scene* s = gameObject().scene();
    if (!s) return 0;
    return int(std::find(s->roots().begin(), s->roots().end(), &gameObject()) - s->roots().begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    std::erase(list, this);
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, this);
    gameObject().noteTreeEdit();
    noteTreeMove();
}

void Transform::setAsLastSibling() {
    setSiblingIndex(parent_ ? int(parent_->children_.size()) : 0);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name() == name) {
                next = c;
                break;
            }
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

}  // namespace platform
