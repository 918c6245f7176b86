#pragma once
// Navigation for one engine World: the navmesh of the placed level and the crowd of agents.
// Added by the host after the physics world: `world.addSubsystem(std::make_unique<NavSystem>())`.
//
// At the start of each frame it rebuilds the navmesh when the solid static colliders on the
// walkable or obstacle layers changed (a new level was placed), computes the paths asked for
// since the last frame, moves the crowd by the frame's time and places each agent's object.
#include <memory>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/Subsystem.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavSettings.h"

namespace platform {

class NavAgent;
class World;

class NavSystem final : public Subsystem {
  public:
    NavSystem();
    ~NavSystem() override;
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    // The world's navigation, or null (logged once per world) when the host added none.
    static NavSystem* of(World& world);

    const NavSettings& settings() const;
    // Takes effect at the next build.
    void setSettings(const NavSettings& s);
    // The "navigation" object of Settings/Physics.json: the fields of NavSettings. Problems are
    // reported at `ctx`'s current path, which the caller points at that object.
    void applySettings(const Json& j, LoadContext& ctx);

    // Builds the navmesh from the static colliders now; false when nothing walkable came out.
    bool rebuild(World& world);
    const NavMesh& mesh() const;

    // The navmesh's edges and each agent's path ahead.
    void debugLines(std::vector<DebugLine>& out) const;

    void beginFrame(World& world) override;

    struct Impl;  // Detour's side, private to the module

  private:
    friend class NavAgent;
    void add(NavAgent& a);
    void remove(NavAgent& a);

    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
