/*
 * Builds triangle lists for quads, rounded rectangles, ellipses and rings, and cuts a finished
 * mesh down to a fill amount. Each shape asks part for the list to append to and offsets its
 * indices by the vertices already there, so shapes can share a part. Curved shapes are made from
 * rims of points, joined to a centre or to a second rim. fillMesh works on the triangles alone: it
 * clips each one against convex regions and so needs no knowledge of the shape they came from.
 */
#include "platform/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

constexpr int kCornerSegments = 8;
constexpr int kCircleSegments = 48;

// The rim of an ellipse inscribed in `r`, counter-clockwise from +x.
std::vector<Vec2> ellipseRim(UiRectF r, int segments) {
    // The first point is not repeated at the end; users close the loop by taking the next index
    // modulo the count.
    std::vector<Vec2> rim;
    const Vec2 c = r.center(), radii = r.size * 0.5f;
    for (int i = 0; i < segments; ++i) {
        const double a = 2.0 * double(kPi) * i / segments;
        rim.push_back(c + Vec2(float(std::cos(a)), float(std::sin(a))) * radii);
    }
    return rim;
}

// A half-plane that keeps dot(p - origin, normal) >= 0.
struct HalfPlane {
    Vec2 origin;
    Vec2 normal;
    float side(Vec2 p) const { return glm::dot(p - origin, normal); }
};

MeshVertex mix(const MeshVertex& a, const MeshVertex& b, float t) {
    return {glm::mix(a.position, b.position, t), glm::mix(a.uv, b.uv, t),
            Color::lerp(a.color, b.color, t)};
}

// Cuts a convex polygon by one half-plane, walking its edges in order: corners inside are kept and
// a new vertex is added where an edge crosses. The result is convex again, so it can be clipped by
// the next plane; an empty polygon stays empty.
std::vector<MeshVertex> clip(const std::vector<MeshVertex>& poly, const HalfPlane& h) {
    std::vector<MeshVertex> out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const MeshVertex& a = poly[i];
        const MeshVertex& b = poly[(i + 1) % poly.size()];
        const float sa = h.side(a.position), sb = h.side(b.position);
        if (sa >= 0) out.push_back(a);
        // The ends lie on different sides, so the divisor cannot be zero. Distances 3 and -1 give
        // t = 0.75, three quarters of the way from a to b.
        if ((sa >= 0) != (sb >= 0)) out.push_back(mix(a, b, sa / (sa - sb)));
    }
    return out;
}

// Convex regions whose union is the filled part.
std::vector<std::vector<HalfPlane>> fillRegions(UiRectF r, FillMethod method, float amount) {
    // For min.x 0, width 200 and amount 0.25 the plane stands at x = 50 and its normal points
    // left, keeping x <= 50.
    if (method == FillMethod::Horizontal) return {{{{r.min.x + amount * r.size.x, 0}, {-1, 0}}}};
    if (method == FillMethod::Vertical) return {{{{0, r.min.y + amount * r.size.y}, {0, -1}}}};
    // Radial: quarter sectors (each convex) clockwise from the top.
    std::vector<std::vector<HalfPlane>> regions;
    const float end = amount * 360.0f;
    // A sector wider than 180 degrees is not convex and could not be cut out by two half-planes.
    // Amount 0.4 ends at 144 degrees and gives the sectors 0 to 90 and 90 to 144.
    for (float from = 0; from < end; from += 90.0f) {
        const double a = double(from) * kDeg2Rad,
                     b = double(std::min(from + 90.0f, end)) * kDeg2Rad;
        // Clockwise from the top, angle t points along (sin t, cos t). The first normal keeps what
        // lies past a, the second what lies before b.
        regions.push_back({{r.center(), {float(std::cos(a)), float(-std::sin(a))}},
                           {r.center(), {float(-std::cos(b)), float(std::sin(b))}}});
    }
    return regions;
}

}  // namespace

void UiMesh::clear() {
    for (MeshPart& p : parts_) {
        p.vertices.clear();
        p.indices.clear();
        spare_.push_back(std::move(p));
    }
    parts_.clear();
}

MeshPart& UiMesh::part(const UiTexture* texture, const render::Material* material) {
    // Only the last part is compared, which keeps the drawing order: textures A, B, A make three
    // parts. The returned reference holds only until the next call that adds a part or clears the
    // mesh.
    if (!parts_.empty() && parts_.back().texture == texture && parts_.back().material == material)
        return parts_.back();
    if (spare_.empty()) {
        parts_.push_back({texture, material, {}, {}});
    } else {
        // A spare part brings its old texture and material along, so both are overwritten below.
        parts_.push_back(std::move(spare_.back()));
        spare_.pop_back();
        parts_.back().texture = texture;
        parts_.back().material = material;
    }
    return parts_.back();
}

void UiMesh::addMaterialQuad(const render::Material& material, UiRectF r, UvRect uv, Color c) {
    addQuadTo(part(nullptr, &material), r, uv, c);
}

void UiMesh::addQuad(const UiTexture* texture, UiRectF r, UvRect uv, Color c) {
    addQuadTo(part(texture), r, uv, c);
}

void UiMesh::addQuadTo(MeshPart& p, UiRectF r, UvRect uv, Color c) {
    const auto base = uint32_t(p.vertices.size());
    const Vec2 lo = r.min, hi = r.max();
    // Corners run clockwise from the top left. y points up while v grows downwards, so the top
    // edge takes uv.min.y.
    p.vertices.push_back({{lo.x, hi.y}, {uv.min.x, uv.min.y}, c});
    p.vertices.push_back({{hi.x, hi.y}, {uv.max.x, uv.min.y}, c});
    p.vertices.push_back({{hi.x, lo.y}, {uv.max.x, uv.max.y}, c});
    p.vertices.push_back({{lo.x, lo.y}, {uv.min.x, uv.max.y}, c});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) p.indices.push_back(base + i);
}

// Joins the centre to each pair of neighbouring rim points, so every rim point must be visible
// from the centre in a straight line. The last triangle wraps round to the first rim point.
void UiMesh::addFan(Vec2 center, const std::vector<Vec2>& rim, Color c) {
    MeshPart& p = part(nullptr);
    const auto base = uint32_t(p.vertices.size());
    p.vertices.push_back({center, {0.5f, 0.5f}, c});
    for (Vec2 v : rim) p.vertices.push_back({v, {0.5f, 0.5f}, c});
    const auto n = uint32_t(rim.size());
    for (uint32_t i = 0; i < n; ++i) {
        p.indices.push_back(base);
        p.indices.push_back(base + 1 + i);
        p.indices.push_back(base + 1 + (i + 1) % n);
    }
}

void UiMesh::addRoundedRect(UiRectF r, float radius, Color c) {
    // At most half the shorter side, or opposite corners would overlap: a 100 by 40 rectangle
    // stops at 20, with fully round ends.
    radius = std::clamp(radius, 0.0f, std::min(r.size.x, r.size.y) * 0.5f);
    if (radius <= 0) return addQuad(nullptr, r, {}, c);
    const Vec2 lo = r.min + radius, hi = r.max() - radius;
    // Counter-clockwise from the bottom right, matching the quarter turns below; another order
    // would make the rim cross itself.
    const Vec2 centres[4] = {{hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}, {lo.x, lo.y}};
    std::vector<Vec2> rim;
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= kCornerSegments; ++i) {
            // Corner 0 sweeps from -90 to 0 degrees, corner 1 from 0 to 90. Both ends are
            // included, so the straight sides arise between one corner's last point and the next
            // one's first.
            const double a = (corner - 1 + double(i) / kCornerSegments) * 0.5 * double(kPi);
            rim.push_back(centres[corner] + Vec2(float(std::cos(a)), float(std::sin(a))) * radius);
        }
    }
    addFan(r.center(), rim, c);
}

void UiMesh::addEllipse(UiRectF r, Color c) {
    addFan(r.center(), ellipseRim(r, kCircleSegments), c);
}

void UiMesh::addRing(UiRectF r, float thickness, Color c) {
    // The ring grows inwards from the rectangle; this limit keeps the inner rim's size from
    // turning negative.
    thickness = std::clamp(thickness, 0.0f, std::min(r.size.x, r.size.y) * 0.5f);
    const std::vector<Vec2> outer = ellipseRim(r, kCircleSegments);
    const std::vector<Vec2> inner =
        ellipseRim({r.min + thickness, r.size - 2.0f * thickness}, kCircleSegments);
    MeshPart& p = part(nullptr);
    const auto base = uint32_t(p.vertices.size());
    for (int i = 0; i < kCircleSegments; ++i) {
        p.vertices.push_back({outer[size_t(i)], {0.5f, 0.5f}, c});
        p.vertices.push_back({inner[size_t(i)], {0.5f, 0.5f}, c});
    }
    const auto n = uint32_t(kCircleSegments);
    for (uint32_t i = 0; i < n; ++i) {
        // Outer points have even offsets and inner ones odd. Each step joins two neighbouring
        // pairs with two triangles, and step 47 wraps to pair 0.
        const uint32_t o0 = base + 2 * i, i0 = o0 + 1, o1 = base + 2 * ((i + 1) % n), i1 = o1 + 1;
        for (uint32_t v : {o0, o1, i1, o0, i1, i0}) p.indices.push_back(v);
    }
}

UiMesh fillMesh(const UiMesh& shape, UiRectF r, FillMethod method, float amount) {
    amount = clamp01(amount);
    if (amount >= 1.0f) return shape;
    UiMesh out;
    if (amount <= 0.0f) return out;
    const auto regions = fillRegions(r, method, amount);
    for (const MeshPart& src : shape.parts()) {
        for (size_t t = 0; t + 2 < src.indices.size(); t += 3) {
            for (const auto& region : regions) {
                std::vector<MeshVertex> poly = {src.vertices[src.indices[t]],
                                                src.vertices[src.indices[t + 1]],
                                                src.vertices[src.indices[t + 2]]};
                // Clipping by each plane in turn leaves the part of the triangle inside the whole
                // region.
                for (const HalfPlane& h : region) poly = clip(poly, h);
                if (poly.size() < 3) continue;
                MeshPart& dst = out.part(src.texture);
                const auto base = uint32_t(dst.vertices.size());
                dst.vertices.insert(dst.vertices.end(), poly.begin(), poly.end());
                // The clipped polygon is convex, so a fan from its first vertex covers it: four
                // corners give triangles 0, 1, 2 and 0, 2, 3.
                for (uint32_t i = 1; i + 1 < poly.size(); ++i) {
                    dst.indices.push_back(base);
                    dst.indices.push_back(base + i);
                    dst.indices.push_back(base + i + 1);
                }
            }
        }
    }
    return out;
}

}  // namespace platform::ui
