/*
 * Lists the navigation settings that can be read from data and repairs values the build or the
 * crowd could not work with. NavSystem::applySettings reads the listed fields into a copy, runs
 * check() on it and only then stores it.
 */
#include "platform/nav/NavSettings.h"

#include <fmt/format.h>

namespace platform {

// The table is built on the first call and shared afterwards. A setting left out of it is not read
// from the data and keeps its value.
const std::vector<FieldInfo>& NavSettings::fields() {
    static const std::vector<FieldInfo> f = {
        field("walkable", &NavSettings::walkable),
        field("obstacle", &NavSettings::obstacle),
        field("agentRadius", &NavSettings::agentRadius),
        field("agentHeight", &NavSettings::agentHeight),
        field("maxClimb", &NavSettings::maxClimb),
        field("maxSlope", &NavSettings::maxSlope),
        field("cellSize", &NavSettings::cellSize),
        field("cellHeight", &NavSettings::cellHeight),
        field("maxAgents", &NavSettings::maxAgents),
        field("avoidanceRange", &NavSettings::avoidanceRange),
        field("avoidanceDivisions", &NavSettings::avoidanceDivisions),
        field("avoidanceRings", &NavSettings::avoidanceRings),
        field("avoidanceDepth", &NavSettings::avoidanceDepth),
    };
    return f;
}

namespace {

template <class T>
void keepAbove(LoadContext& ctx, const char* name, T& value, T floor, T fallback) {
    // The floor itself is refused, and so is NaN, which is not above anything.
    if (value > floor) return;
    ctx.push(name);
    ctx.problem(fmt::format("{} must be above {}; using {}", value, floor, fallback));
    ctx.pop();
    value = fallback;
}

}  // namespace

void NavSettings::check(LoadContext& ctx) {
    // A fresh instance supplies the defaults, so they are written only in the header.
    const NavSettings d;
    keepAbove(ctx, "agentRadius", agentRadius, 0.0f, d.agentRadius);
    keepAbove(ctx, "agentHeight", agentHeight, 0.0f, d.agentHeight);
    // The floor sits just under zero so that a climb of exactly 0 is kept, while -0.1 becomes 0.4.
    keepAbove(ctx, "maxClimb", maxClimb, -1e-6f, d.maxClimb);
    keepAbove(ctx, "maxSlope", maxSlope, 0.0f, d.maxSlope);
    // configFor divides by both cell sizes, so zero must not get through.
    keepAbove(ctx, "cellSize", cellSize, 0.01f, d.cellSize);
    keepAbove(ctx, "cellHeight", cellHeight, 0.01f, d.cellHeight);
    keepAbove(ctx, "maxAgents", maxAgents, 0, d.maxAgents);
    keepAbove(ctx, "avoidanceRange", avoidanceRange, 0.0f, d.avoidanceRange);
    // Only lower limits are enforced here; resetCrowd caps divisions, rings and depth.
    keepAbove(ctx, "avoidanceDivisions", avoidanceDivisions, 0, d.avoidanceDivisions);
    keepAbove(ctx, "avoidanceRings", avoidanceRings, 0, d.avoidanceRings);
    keepAbove(ctx, "avoidanceDepth", avoidanceDepth, 0, d.avoidanceDepth);
}

}  // namespace platform
