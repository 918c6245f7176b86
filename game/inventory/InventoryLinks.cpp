#include "game/inventory/InventoryLinks.h"

#include <memory>

#include "platform/core/World.h"

namespace Vantorel {

namespace {

// The world service: a weak reference to the coordinator of the running scene.
struct InventoryLinksService {
    platform::Ref<platform::Component> coordinator;
};

}  // namespace

void SetInventoryLinks(platform::World& world, platform::Component* coordinator) {
    auto* service = world.service<InventoryLinksService>();
    if (!service) service = &world.addService(std::make_shared<InventoryLinksService>());
    service->coordinator = coordinator;
}

InventoryLinks* FindInventoryLinks(const platform::World& world) {
    const auto* service = world.service<InventoryLinksService>();
    return service ? dynamic_cast<InventoryLinks*>(service->coordinator.get()) : nullptr;
}

}  // namespace Vantorel
