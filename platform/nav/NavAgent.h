#pragma once
// Walks its object over the navmesh, through the crowd (local avoidance with other agents).
//
// setDestination() asks for a path; pathPending() is true from that call until the path is
// ready, which is at the start of the next frame at the latest. remainingDistance() is the
// length of the path still ahead: 0 before any destination, and the last known value while a
// new path is pending (so test `!pathPending() && remainingDistance() <= stoppingDistance`).
// The agent stops within `stoppingDistance` of its destination and keeps its path; with
// `autoBraking` it slows down on the way so as not to overshoot. stop() halts it at once,
// resume() carries on along the same path (setting a destination does not resume).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

namespace nav {
struct AgentProxy;
}

class NavAgent final : public Component {
  public:
    PLATFORM_TYPE()
    ~NavAgent() override;

    float speed = 3.5f;           // units per second
    float acceleration = 8.0f;    // units per second squared
    float angularSpeed = 120.0f;  // degrees per second the object turns towards its motion
    float radius = 0.5f;
    float height = 2.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;

    // False (logged) when the agent is switched off.
    bool setDestination(Vec3 target);
    // The requested point while a path is pending, the path's end once it is ready, and the
    // agent's own position when it has neither.
    Vec3 destination() const;
    bool pathPending() const;
    bool hasPath() const;
    float remainingDistance() const;

    void stop();
    void resume();
    bool stopped() const { return stopped_; }

    Vec3 velocity() const;
    bool isOnNavMesh() const;
    // Moves the agent to the nearest point of the mesh at once, dropping its path; false when
    // there is no mesh there (the object is still moved).
    bool warp(Vec3 position);
    // The corners of the path still ahead, for the debug view.
    void pathCorners(std::vector<Vec3>& out) const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class NavSystem;
    bool stopped_ = false;
    nav::AgentProxy* proxy_ = nullptr;  // owned by the nav system while enabled
};

}  // namespace platform
