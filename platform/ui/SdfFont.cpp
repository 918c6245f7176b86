#include "platform/ui/SdfFont.h"

#include <fstream>
#include <iterator>
#include <vector>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/core/Log.h"
#include "platform/ui/PixelCache.h"

namespace platform::ui {

namespace {

constexpr int kAtlasSize = 1024;
constexpr int kPadding = 6;             // pixels of distance kept around each glyph
constexpr unsigned char kOnEdge = 128;  // the stored value on the outline
constexpr float kDistanceScale = float(kOnEdge) / kPadding;

// Printable ASCII and the few symbols the interface writes.
std::vector<char32_t> charset() {
    std::vector<char32_t> out;
    for (char32_t c = 32; c < 127; ++c) out.push_back(c);
    for (char32_t c : {U'×', U'•', U'€', U'°', U'…', U'♥', U'★'}) out.push_back(c);
    return out;
}

// Places glyph bitmaps in rows, left to right.
struct ShelfPacker {
    int x = 1, y = 1, rowHeight = 0;
    bool place(int w, int h, int& outX, int& outY) {
        if (x + w + 1 > kAtlasSize) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        if (y + h + 1 > kAtlasSize) return false;
        outX = x;
        outY = y;
        x += w + 1;
        rowHeight = std::max(rowHeight, h);
        return true;
    }
};

std::vector<unsigned char> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where a glyph's distance field goes in the atlas: the box stb_truetype gives the field, the
// glyph's outline box grown by the padding.
struct Placed {
    char32_t codepoint;
    int x, y, w, h;
};

// The font file's bytes stay with the atlas's painter until it has run.
struct FontSource {
    std::vector<unsigned char> data;
    stbtt_fontinfo info;
    float scale;
};

void paintGlyphs(const FontSource& src, const std::vector<Placed>& placed, UiTexture& atlas) {
    for (const Placed& g : placed) {
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf = stbtt_GetCodepointSDF(&src.info, src.scale, int(g.codepoint), kPadding,
                                                   kOnEdge, kDistanceScale, &w, &h, &xoff, &yoff);
        if (sdf && w == g.w && h == g.h)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint8_t* p = atlas.pixel(g.x + x, g.y + y);
                    p[0] = p[1] = p[2] = 255;
                    p[3] = sdf[y * w + x];
                }
        stbtt_FreeSDF(sdf, nullptr);
    }
}

}  // namespace

std::unique_ptr<SdfFont> SdfFont::load(const std::filesystem::path& file, float baseSize) {
    auto src = std::make_shared<FontSource>();
    src->data = readFile(file);
    stbtt_fontinfo& info = src->info;
    if (src->data.empty() || !stbtt_InitFont(&info, src->data.data(),
                                             stbtt_GetFontOffsetForIndex(src->data.data(), 0))) {
        logf("Font {}: missing or not a TrueType font", file.string());
        return nullptr;
    }
    std::unique_ptr<SdfFont> font(new SdfFont());
    const float scale = src->scale = stbtt_ScaleForPixelHeight(&info, baseSize);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->baseSize_ = baseSize;
    font->ascent_ = float(ascent) * scale;
    font->descent_ = float(descent) * scale;
    font->lineGap_ = float(lineGap) * scale;

    // The layout needs only the boxes; the distance fields are computed when the atlas is drawn.
    ShelfPacker packer;
    std::vector<Placed> placed;
    for (char32_t c : charset()) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, int(c), &advance, &bearing);
        Glyph g;
        g.advance = float(advance) * scale;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0, px = 0, py = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&info, int(c), scale, scale, 0, 0, &x0, &y0, &x1, &y1);
        const int w = x1 - x0 + 2 * kPadding, h = y1 - y0 + 2 * kPadding;
        if (x0 != x1 && y0 != y1 && packer.place(w, h, px, py)) {
            placed.push_back({c, px, py, w, h});
            g.offset = {float(x0 - kPadding), float(y0 - kPadding)};
            g.size = {float(w), float(h)};
            g.uvMin = {float(px) / kAtlasSize, float(py) / kAtlasSize};
            g.uvMax = {float(px + w) / kAtlasSize, float(py + h) / kAtlasSize};
        }
        font->glyphs_[c] = g;
    }
    // Computing the fields takes a good part of a start, so the atlas is kept in the cache.
    std::error_code ec;
    const auto changed = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
    const std::string key = fmt::format("font {} {} {} {} {} {}", file.string(), src->data.size(),
                                        changed, baseSize, kAtlasSize, kPadding);
    font->atlas_ = std::make_unique<UiTexture>(
        kAtlasSize, kAtlasSize, true, [src, key, placed = std::move(placed)](UiTexture& atlas) {
            cachedPixels(key, atlas, [&] { paintGlyphs(*src, placed, atlas); });
        });
    return font;
}

SdfFont* SdfFont::defaultFont() {
    static std::unique_ptr<SdfFont> font =
        load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    return font.get();
}

const Glyph& SdfFont::glyph(char32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it != glyphs_.end() ? it->second : glyphs_.at(U'?');
}

}  // namespace platform::ui
