/*
 * Gives an object a navigation agent whose state lives in proxy_, shared with the world's
 * NavSystem. onEnable adds the agent to that system and onDisable removes it; in between,
 * setDestination leaves a request on the proxy, and the getters read the proxy or the crowd agent
 * behind it. Without a proxy the getters fall back to neutral values.
 */
#include "platform/nav/NavAgent.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavSystem.h"
#include "platform/nav/internal/NavImpl.h"

namespace platform {

const TypeInfo& NavAgent::type() {
    static const TypeInfo info = makeType<NavAgent, Component>(
        "NavAgent",
        {field("speed", &NavAgent::speed), field("acceleration", &NavAgent::acceleration),
         field("angularSpeed", &NavAgent::angularSpeed), field("radius", &NavAgent::radius),
         field("height", &NavAgent::height), field("stoppingDistance", &NavAgent::stoppingDistance),
         field("autoBraking", &NavAgent::autoBraking)},
        {method("SetDestination", &NavAgent::setDestination), method("Stop", &NavAgent::stop),
         method("Resume", &NavAgent::resume), method("Warp", &NavAgent::warp),
         method("PathPending", &NavAgent::pathPending),
         method("RemainingDistance", &NavAgent::remainingDistance)});
    return info;
}

NavAgent::~NavAgent() = default;

// Only records the request, so true means accepted, not reachable. A new call overwrites the
// target of the last one.
bool NavAgent::setDestination(Vec3 target) {
    if (!proxy_) {
        logf("{}: setDestination on an agent that is switched off", displayName());
        return false;
    }
    proxy_->target = target;
    proxy_->pending = true;
    return true;
}

Vec3 NavAgent::destination() const {
    // With neither a request nor a path the agent's own position is returned, so the distance to
    // the destination reads as zero.
    return proxy_ && (proxy_->pending || proxy_->hasPath) ? proxy_->target : transform().position();
}

bool NavAgent::pathPending() const {
    return proxy_ && proxy_->pending;
}
bool NavAgent::hasPath() const {
    return proxy_ && proxy_->hasPath;
}

float NavAgent::remainingDistance() const {
    // 0 also stands for a missing proxy or system, so it does not prove arrival by itself.
    if (!proxy_) return 0;
    const NavSystem* n = NavSystem::of(world());
    return n ? n->impl_->remainingDistance(*proxy_) : 0;
}

void NavAgent::stop() {
    // The target and path on the proxy are left alone, so resume need not set the destination
    // again.
    stopped_ = true;
}
void NavAgent::resume() {
    stopped_ = false;
}

Vec3 NavAgent::velocity() const {
    const NavSystem* n = proxy_ ? NavSystem::of(world()) : nullptr;
    const dtCrowdAgent* ag = n ? n->impl_->crowdAgent(*proxy_) : nullptr;
    return ag ? Vec3{ag->vel[0], ag->vel[1], ag->vel[2]} : Vec3{0};
}

bool NavAgent::isOnNavMesh() const {
    const NavSystem* n = proxy_ ? NavSystem::of(world()) : nullptr;
    const dtCrowdAgent* ag = n ? n->impl_->crowdAgent(*proxy_) : nullptr;
    return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavAgent::warp(Vec3 position) {
    NavSystem* system = proxy_ ? NavSystem::of(world()) : nullptr;
    NavSystem::Impl* n = system ? system->impl_.get() : nullptr;
    // With radius 0.5 and height 2 the search reaches 2 sideways and 4 vertically.
    const Vec3 reach{radius * 4, height * 2, radius * 4};
    const auto onMesh = n ? n->mesh.nearestPoint(position, reach) : std::nullopt;
    // The object moves even when no mesh point is found or the agent is switched off; the result
    // false does not mean it stayed.
    transform().setPosition(onMesh.value_or(position));
    if (!n) return false;
    proxy_->seenVersion = transform().version();
    // The old target is dropped, so a caller that wants to walk on must set a destination again.
    proxy_->pending = proxy_->hasPath = false;
    n->leaveCrowd(*proxy_);
    n->enterCrowd(*proxy_);
    return onMesh.has_value();
}

void NavAgent::pathCorners(std::vector<Vec3>& out) const {
    out.clear();
    const NavSystem* n = proxy_ ? NavSystem::of(world()) : nullptr;
    if (!n) return;
    float pts[nav::kMaxPathPolys * 3];
    const int count = n->impl_->corners(*proxy_, pts, nav::kMaxPathPolys);
    for (int i = 0; i < count; ++i) out.push_back({pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]});
}

void NavAgent::onEnable() {
    if (NavSystem* n = NavSystem::of(world())) n->add(*this);
}

void NavAgent::onDisable() {
    // An agent enabled in a world without a NavSystem was never added, so there is nothing to
    // remove.
    if (!proxy_) return;
    if (NavSystem* n = NavSystem::of(world())) n->remove(*this);
}

}  // namespace platform
