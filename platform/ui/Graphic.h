#pragma once
// Something drawn in an interface rectangle: a colour, whether it takes pointer hits, and the
// mesh it builds (kept until its settings or its rectangle's size change).
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/ui/UiMesh.h"

namespace platform::ui {

class RectTransform;

class Graphic : public Component {
  public:
    PLATFORM_TYPE()

    Color color() const { return color_; }
    void setColor(Color c);
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool b) { raycastTarget_ = b; }
    // A control's state colour (pressed, disabled), multiplied with the colour.
    Color tint() const { return tint_; }
    void setTint(Color c);

    RectTransform* rectTransform() const;
    const UiMesh& mesh();
    uint64_t version() const { return version_; }

    void awake() override;

  protected:
    // Local-space triangles for this rectangle, in drawColor().
    virtual void buildMesh(UiMesh& mesh, UiRectF rect) = 0;
    Color drawColor() const;
    void markChanged() { ++version_; }
    // Sets a drawing setting; the mesh is rebuilt only when it really changed.
    template <class T>
    void assign(T& member, T value) {
        if (member == value) return;
        member = value;
        markChanged();
    }

  private:
    Color color_{};
    Color tint_{};
    bool raycastTarget_ = true;
    uint64_t version_ = 1;
    uint64_t meshVersion_ = 0;
    UiRectF meshRect_{};
    UiMesh mesh_;
};

}  // namespace platform::ui
