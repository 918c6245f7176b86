/*
 * Builds item instances by copying a shape's template, either under an interface parent or in the
 * 3D world, and then stamping the copy with its shape, origin and direction. Both paths look up
 * the template first, so a shape without one yields null before anything is instantiated. The
 * instance stores no cell list: its cells are worked out from origin and direction by the shape
 * each time they are asked for.
 */
#include "game/inventory/grid/PlacedObject.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

using platform::IVec2;
using platform::Vec3;

const platform::TypeInfo& PlacedObject::type() {
    using platform::field;
    using platform::method;
    // A function-local static, so the table is built on the first call and the same object is
    // returned after that.
    static const platform::TypeInfo info = platform::makeType<PlacedObject, platform::Component>(
        "PlacedObject",
        {field("_ammoText", &PlacedObject::_ammoText),
         field("placedObjectTypeSO", &PlacedObject::placedObjectTypeSO),
         field("origin", &PlacedObject::origin), field("dir", &PlacedObject::dir),
         field("uniqueId", &PlacedObject::uniqueId), field("nameString", &PlacedObject::nameString),
         field("_ammoCount", &PlacedObject::_ammoCount)},
        {method("AmmoCount", &PlacedObject::AmmoCount),
         method("SetAmmoCount", &PlacedObject::SetAmmoCount),
         method("GetGridPositionList", &PlacedObject::GetGridPositionList),
         method("GetDir", &PlacedObject::GetDir),
         method("GetGridPosition", &PlacedObject::GetGridPosition),
         method("DestroySelf", &PlacedObject::DestroySelf),
         method("GridSetupDone", &PlacedObject::GridSetupDone)});
    return info;
}

namespace {

platform::Quat turnAboutVertical(PlacedObject::Dir dir) {
    return platform::euler({0, float(PlacedObjectTypeSO::GetRotationAngle(dir)), 0});
}

// The shape's template, or null with a line naming the shape when it has none.
const platform::GameObject* templateOf(const PlacedObjectTypeSO& shape) {
    // The log line gives the resource path as well as the name, since two shapes may carry the
    // same nameString.
    const auto* original = shape.objectTemplate.get();
    if (!original)
        platform::logf("PlacedObject: \"{}\" ({}) has no objectTemplate", shape.nameString,
                       shape.resourcePath());
    return original;
}

}  // namespace

PlacedObject* PlacedObject::configure(platform::GameObject& copy, IVec2 origin, Dir dir,
                                      PlacedObjectTypeSO& shape) {
    auto* placed = copy.getComponent<PlacedObject>();
    if (!placed) {
        platform::logf("PlacedObject: the objectTemplate of \"{}\" ({}) has no PlacedObject",
                       shape.nameString, shape.resourcePath());
        // The copy already exists in the world at this point, so it is destroyed here; otherwise a
        // failed creation would leave a stray object behind that no caller holds a pointer to.
        copy.world().destroy(copy);
        return nullptr;
    }
    // The shape is kept as a plain pointer, so it has to outlive the instance.
    placed->placedObjectTypeSO = &shape;
    placed->origin = origin;
    placed->dir = dir;
    return placed;
}

PlacedObject* PlacedObject::CreateCanvas(platform::Transform& parent, Vec3 anchoredPosition,
                                         IVec2 origin, Dir dir, PlacedObjectTypeSO& shape) {
    const auto* original = templateOf(shape);
    if (!original) return nullptr;
    auto& copy = parent.world().instantiate(*original, &parent);
    copy.transform().setRotation(turnAboutVertical(dir));
    // A template without a RectTransform is still created, but anchoredPosition is then ignored.
    if (auto* rect = copy.getComponent<platform::ui::RectTransform>())
        rect->setAnchoredPosition({anchoredPosition.x, anchoredPosition.y});
    auto* placed = configure(copy, origin, dir, shape);
    // Setup runs after configure, so an override can already read the shape, origin and direction.
    // Create does not call it.
    if (placed) placed->Setup();
    return placed;
}

PlacedObject* PlacedObject::Create(Vec3 worldPosition, IVec2 origin, Dir dir,
                                   PlacedObjectTypeSO& shape) {
    const auto* original = templateOf(shape);
    if (!original) return nullptr;
    auto& copy =
        platform::World::current().instantiate(*original, worldPosition, turnAboutVertical(dir));
    return configure(copy, origin, dir, shape);
}

void PlacedObject::SetAmmoCount(int value) {
    _ammoCount = value;
    // The count is stored first and the text is optional, so AmmoCount is right even for templates
    // that show no number.
    if (auto* text = _ammoText.get()) text->setText(std::to_string(value));
}

std::vector<IVec2> PlacedObject::GetGridPositionList() const {
    // An instance that was not configured has no shape and covers no cells; callers get an empty
    // list instead of a null dereference.
    return placedObjectTypeSO ? placedObjectTypeSO->GetGridPositionList(origin, dir)
                              : std::vector<IVec2>{};
}

void PlacedObject::DestroySelf() {
    world().destroy(gameObject());
}
