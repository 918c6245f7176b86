/*
 * Paints sprites described as shape lists into one near-square grid of padded cells, and gives the
 * texture rectangle of each. The atlas object is made on demand; its callback asks the pixel cache
 * under a key built from the definitions and passes paint as the way to make the pixels. For each
 * pixel, paint turns a shape's signed distance into edge coverage and blends it in. Loading or
 * replacing the definitions drops the atlas, so references from atlas() last only until then.
 */
#include "platform/ui/SpriteSheet.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/ui/PixelCache.h"

namespace platform::ui {

namespace {

constexpr int kCellPadding = 1;  // keeps neighbouring sprites from bleeding when filtered

// Outside, the length of the positive overshoot counts; inside, the nearest side. With half (0.5,
// 0.5), the point (0.8, 0) gives 0.3 and (0.4, 0) gives -0.1.
float boxDistance(Vec2 p, Vec2 half) {
    const Vec2 d = glm::abs(p) - half;
    return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f);
}

// An ellipse's distance, exact for circles and close enough near the outline otherwise.
float ellipseDistance(Vec2 p, Vec2 radii) {
    const float r = std::min(radii.x, radii.y);
    // A flat ellipse has no area: the huge distance paints nothing and avoids dividing by zero.
    if (r <= 0) return 1e9f;
    return (glm::length(p / radii) - 1.0f) * r;
}

// The size of the result is the distance to the nearest edge, its sign comes from an even-odd
// crossing count, so the points may run either way round.
float polygonDistance(Vec2 p, const std::vector<Vec2>& pts) {
    if (pts.size() < 3) return 1e9f;
    float d = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, which includes the closing edge.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Vec2 e = pts[j] - pts[i], w = p - pts[i];
        const float t = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::length(w - e * t));
        // Each crossing to the right of p flips the side. Level edges fail the first test, so the
        // division never sees a zero height.
        if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
            p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

// Colours are stored unmultiplied by alpha, hence the division by outA. Erasing ignores the
// shape's colour and opacity and only scales alpha: coverage 0.5 turns 200 into 100.
void blend(uint8_t* px, Color c, float coverage, bool erase) {
    const float a = c.a * coverage;
    if (erase) {
        px[3] = uint8_t(std::lround(px[3] * (1.0f - coverage)));
        return;
    }
    const float dstA = px[3] / 255.0f;
    const float outA = a + dstA * (1 - a);
    if (outA <= 0) return;
    const float src[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k)
        px[k] =
            uint8_t(std::lround((src[k] * a + px[k] / 255.0f * dstA * (1 - a)) / outA * 255.0f));
    px[3] = uint8_t(std::lround(outA * 255.0f));
}

}  // namespace

const std::vector<FieldInfo>& SpriteShape::fields() {
    static const std::vector<FieldInfo> f = {
        field("kind", &SpriteShape::kind),         field("color", &SpriteShape::color),
        field("center", &SpriteShape::center),     field("size", &SpriteShape::size),
        field("radius", &SpriteShape::radius),     field("thickness", &SpriteShape::thickness),
        field("rotation", &SpriteShape::rotation), field("points", &SpriteShape::points),
        field("erase", &SpriteShape::erase)};
    return f;
}

const std::vector<FieldInfo>& SpriteDef::fields() {
    static const std::vector<FieldInfo> f = {field("name", &SpriteDef::name),
                                             field("shapes", &SpriteDef::shapes)};
    return f;
}

float SpriteShape::distance(Vec2 p) const {
    // Polygon points are already in cell units, so center, size and rotation have no effect on
    // them.
    if (kind == ShapeKind::Polygon) return polygonDistance(p, points);
    // Into the shape's own frame: centred and unturned.
    const double a = -double(rotation) * kDeg2Rad;
    const Vec2 d = p - center;
    // Turning the point back replaces turning the shape: at rotation 90 an offset of (0, 0.3)
    // becomes (0.3, 0).
    const Vec2 q{float(d.x * std::cos(a) - d.y * std::sin(a)),
                 float(d.x * std::sin(a) + d.y * std::cos(a))};
    const Vec2 half = size * 0.5f;
    switch (kind) {
        case ShapeKind::Rect:
            return boxDistance(q, half);
        case ShapeKind::RoundedRect: {
            // The radius is capped at the half size so the inner box cannot turn negative; that
            // box is then grown by r, which rounds the corners.
            const float r = std::min({radius, half.x, half.y});
            return boxDistance(q, half - r) - r;
        }
        case ShapeKind::Circle:
            return ellipseDistance(q, half);
        case ShapeKind::Ring:
            // The band is centred half a thickness inside the outline, so size stays the outer
            // size: a circle of size 0.8 and thickness 0.1 covers radii 0.3 to 0.4.
            return std::abs(ellipseDistance(q, half - thickness * 0.5f)) - thickness * 0.5f;
        case ShapeKind::Polygon:
            break;
    }
    return 1e9f;
}

const TypeInfo& SpriteSheet::type() {
    static const TypeInfo info = makeType<SpriteSheet, DataAsset>(
        "SpriteSheet",
        {field("cellSize", &SpriteSheet::cellSize_), field("sprites", &SpriteSheet::sprites_)});
    return info;
}

SpriteSheet::SpriteSheet() = default;
SpriteSheet::~SpriteSheet() = default;

void SpriteSheet::loaded() {
    if (cellSize_ < 4 || cellSize_ > 512) {
        logf("SpriteSheet {}: cellSize {} out of range 4..512, using 64", resourcePath(),
             cellSize_);
        cellSize_ = 64;
    }
    atlas_.reset();
}

void SpriteSheet::setSprites(std::vector<SpriteDef> sprites, int cellSize) {
    sprites_ = std::move(sprites);
    cellSize_ = cellSize;
    loaded();
}

// With duplicate names the first sprite wins.
int SpriteSheet::indexOf(std::string_view name) const {
    for (size_t i = 0; i < sprites_.size(); ++i)
        if (sprites_[i].name == name) return int(i);
    return -1;
}

// Five sprites give 3 columns and 2 rows. The minimum of 1 keeps an empty sheet from dividing by
// zero in rows().
int SpriteSheet::columns() const {
    return std::max(1, int(std::ceil(std::sqrt(double(sprites_.size())))));
}

int SpriteSheet::rows() const {
    return std::max(1, (count() + columns() - 1) / columns());
}

// The sheet is painted when its pixels are first wanted, from the cache when an earlier run
// painted the same sprites.
const UiTexture& SpriteSheet::atlas() const {
    if (!atlas_) {
        const int cell = cellSize_ + 2 * kCellPadding;
        // The callback keeps this sheet's address and reads its definitions when it runs, not now.
        atlas_ = std::make_unique<UiTexture>(
            columns() * cell, rows() * cell, false,
            [this](UiTexture& t) { cachedPixels(cacheKey(), t, [&] { paint(t); }); });
    }
    return *atlas_;
}

// The padding is left out of the rectangle, and the placement must match paint(). With five
// sprites and cellSize 64, index 4 starts at pixel (67, 67) of a 198 by 132 atlas.
UvRect SpriteSheet::uv(int index) const {
    const int cell = cellSize_ + 2 * kCellPadding;
    const float w = float(columns() * cell), h = float(rows() * cell);
    const float x = float((index % columns()) * cell + kCellPadding);
    const float y = float((index / columns()) * cell + kCellPadding);
    return {{x / w, y / h}, {(x + float(cellSize_)) / w, (y + float(cellSize_)) / h}};
}

// Everything the pixels are made of.
std::string SpriteSheet::cacheKey() const {
    // A new shape property that affects the pixels must be added here, or stale cached pixels
    // would match. Sprite names are left out because they change no pixel.
    fmt::memory_buffer key;
    fmt::format_to(std::back_inserter(key), "sprites {} {}", cellSize_, kCellPadding);
    for (const SpriteDef& s : sprites_) {
        key.push_back('/');
        for (const SpriteShape& sh : s.shapes) {
            fmt::format_to(std::back_inserter(key), "|{} {} {} {} {} {} {} {} {} {} {} {} {} {}",
                           int(sh.kind), sh.color.r, sh.color.g, sh.color.b, sh.color.a,
                           sh.center.x, sh.center.y, sh.size.x, sh.size.y, sh.radius, sh.thickness,
                           sh.rotation, sh.erase, sh.points.size());
            for (Vec2 p : sh.points) fmt::format_to(std::back_inserter(key), " {} {}", p.x, p.y);
        }
    }
    return fmt::to_string(key);
}

void SpriteSheet::paint(UiTexture& atlas) const {
    const int cols = columns();
    const int cell = cellSize_ + 2 * kCellPadding;
    for (size_t s = 0; s < sprites_.size(); ++s) {
        const int ox = int(s) % cols * cell + kCellPadding,
                  oy = int(s) / cols * cell + kCellPadding;
        for (int y = 0; y < cellSize_; ++y)
            for (int x = 0; x < cellSize_; ++x) {
                // Pixel centres in cell units, y up; rows are stored top first.
                const Vec2 p{(float(x) + 0.5f) / float(cellSize_),
                             1.0f - (float(y) + 0.5f) / float(cellSize_)};
                uint8_t* px = atlas.pixel(ox + x, oy + y);
                for (const SpriteShape& shape : sprites_[s].shapes) {
                    // The distance is scaled to pixels and the edge fades over one pixel: on the
                    // outline coverage is 0.5, a quarter pixel outside it is 0.25.
                    const float coverage =
                        std::clamp(0.5f - shape.distance(p) * float(cellSize_), 0.0f, 1.0f);
                    if (coverage > 0) blend(px, shape.color, coverage, shape.erase);
                }
            }
    }
}

}  // namespace platform::ui
