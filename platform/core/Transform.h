#pragma once
// Placement of an object: parent and children, local position / rotation / scale, world forms
// derived on demand.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Transform final : public Component {
  public:
    PLATFORM_TYPE()

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return platform::eulerAngles(localRotation_); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(euler(e)); }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return platform::eulerAngles(rotation()); }
    void setEulerAngles(Vec3 e) { setRotation(euler(e)); }
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 lossyScale() const;

    Vec3 forward() const { return platform::rotate(rotation(), {0, 0, 1}); }
    Vec3 right() const { return platform::rotate(rotation(), {1, 0, 0}); }
    Vec3 up() const { return platform::rotate(rotation(), {0, 1, 0}); }

    const Mat4& localToWorldMatrix() const;
    const Mat4& worldToLocalMatrix() const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 inverseTransformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const;  // rotation only
    Vec3 inverseTransformDirection(Vec3 d) const;
    Vec3 transformVector(Vec3 v) const;  // rotation and scale

    void translate(Vec3 delta) { setPosition(position() + delta); }
    void rotate(Vec3 eulerDegrees);  // about the local axes
    void lookAt(Vec3 worldPoint, Vec3 up = {0, 1, 0});

    Transform* parent() const { return parent_; }
    // Keeps the world placement when worldPositionStays, else keeps the local values.
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Transform* child(int i) const { return children_.at(size_t(i)); }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling() { setSiblingIndex(0); }
    Transform* root();
    // A descendant by relative path "Child/Grandchild".
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;

    // Counts every change of this transform's world placement (its own or an ancestor's), so
    // systems that mirror it (physics, rendering) can tell it moved.
    uint64_t version() const;

  private:
    friend class GameObject;
    friend class World;
    void markDirty();
    void localChanged();
    void detachFromParent();

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    // Side by side with the local values, so a walk up the parents and a set of a bone each read
    // one or two cache lines of a transform.
    Transform* parent_ = nullptr;
    uint64_t ownVersion_ = 0;
    mutable bool dirty_ = true;
    // Every child is dirty too: set by a walk down, cleared when a child's matrix is worked out.
    mutable bool childrenDirty_ = false;
    std::vector<Transform*> children_;
    mutable Mat4 world_{1.0f};
    mutable bool inverseFresh_ = false;  // inverse_ is world_'s
    mutable Mat4 inverse_{1.0f};
};

inline uint64_t Transform::version() const {
    uint64_t v = 0;
    for (const Transform* t = this; t; t = t->parent_) v += t->ownVersion_;
    return v;
}

}  // namespace platform
