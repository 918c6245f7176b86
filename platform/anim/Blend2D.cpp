#include "platform/anim/Blend2D.h"

#include <algorithm>
#include <cmath>

namespace platform::anim {

namespace {

constexpr float kTiny = 1e-5f;
constexpr double kTwoPi = 6.283185307179586;

bool isCentre(Vec2 v) {
    return glm::dot(v, v) < kTiny * kTiny;
}

// Counter-clockwise angle from direction a to direction b, in [0, 2 pi).
double turn(Vec2 a, Vec2 b) {
    double d = std::atan2(double(b.y), double(b.x)) - std::atan2(double(a.y), double(a.x));
    while (d < 0) d += kTwoPi;
    while (d >= kTwoPi) d -= kTwoPi;
    return d;
}

// The direction motions that enclose `p`: `first` is the nearest at or clockwise of it, `second`
// the nearest at or counter-clockwise of it (both the same motion when `p` lies on it).
struct Pair {
    int first = -1;
    int second = -1;
};

Pair enclosing(std::span<const Vec2> positions, Vec2 p) {
    Pair pair;
    double bestBefore = kTwoPi, bestAfter = kTwoPi;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (isCentre(positions[i])) continue;
        const double before = turn(positions[i], p);  // from motion i forward to p
        const double after = turn(p, positions[i]);   // from p forward to motion i
        if (before < bestBefore) bestBefore = before, pair.first = int(i);
        if (after < bestAfter) bestAfter = after, pair.second = int(i);
    }
    return pair;
}

// A single direction (or a pair wider than half a turn): weight grows with the projection of
// `p` on that direction, the rest stays on the centre.
void alongOne(std::span<const Vec2> positions, int m, int centre, Vec2 p,
              std::vector<float>& weights) {
    const Vec2 d = positions[size_t(m)];
    const float s = std::clamp(glm::dot(p, d) / glm::dot(d, d), 0.0f, 1.0f);
    if (centre < 0) {
        weights[size_t(m)] = 1;
        return;
    }
    weights[size_t(m)] = s;
    weights[size_t(centre)] += 1 - s;
}

void inTriangle(std::span<const Vec2> positions, Pair pair, int centre, Vec2 p,
                std::vector<float>& weights) {
    const Vec2 a = positions[size_t(pair.first)], b = positions[size_t(pair.second)];
    const float det = a.x * b.y - a.y * b.x;
    float wa = (p.x * b.y - p.y * b.x) / det;
    float wb = (a.x * p.y - a.y * p.x) / det;
    wa = std::max(wa, 0.0f);
    wb = std::max(wb, 0.0f);
    const float outer = std::max(wa + wb, kTiny);
    if (centre < 0 || outer > 1) {
        // On or past the outer edge (or no centre): the pair shares everything.
        wa /= outer;
        wb /= outer;
    } else {
        weights[size_t(centre)] = 1 - outer;
    }
    weights[size_t(pair.first)] += wa;
    weights[size_t(pair.second)] += wb;
}

}  // namespace

void directionalBlendWeights(std::span<const Vec2> positions, Vec2 p, std::vector<float>& weights) {
    weights.assign(positions.size(), 0.0f);
    if (positions.empty()) return;
    int centre = -1;
    for (size_t i = 0; i < positions.size(); ++i)
        if (isCentre(positions[i])) centre = int(i);
    const Pair pair = enclosing(positions, p);
    if (pair.first < 0 || (isCentre(p) && centre >= 0)) {
        weights[size_t(centre >= 0 ? centre : 0)] = 1;
        return;
    }
    const bool narrow =
        pair.first != pair.second &&
        turn(positions[size_t(pair.first)], positions[size_t(pair.second)]) < kTwoPi / 2 - 1e-6;
    if (narrow && !isCentre(p)) {
        inTriangle(positions, pair, centre, p, weights);
        return;
    }
    // No enclosing pair narrower than half a turn: follow the direction nearest to `p`.
    const bool firstNearer = isCentre(p) || turn(positions[size_t(pair.first)], p) <=
                                                turn(p, positions[size_t(pair.second)]);
    alongOne(positions, firstNearer ? pair.first : pair.second, centre, p, weights);
}

}  // namespace platform::anim
