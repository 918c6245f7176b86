/*
 * Turns UTF-8 text into positioned quads in a y-up rectangle. The text is first cut into items
 * with scaled advances, and these are grouped into lines twice: wrapped for placement and
 * unwrapped for the preferred width. Each line is then aligned and a pen walks its items, emitting
 * letters and sprites. Items and lines live in per-thread storage that is reused by later calls.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <charconv>

namespace platform::ui {

namespace {

// Spaces are kept apart from letters because lines may break at them and they draw nothing.
enum class ItemKind { Letter, Space, Sprite, Break };

struct Item {
    ItemKind kind;
    char32_t codepoint = 0;
    int sprite = -1;
    float advance = 0;
};

// One UTF-8 sequence; a broken byte reads as '?'.
char32_t decodeUtf8(std::string_view s, size_t& i) {
    // The caller must ensure i is inside the string. The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9.
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    // A stray continuation byte or a sequence cut off by the end uses up just this one byte, so
    // decoding goes on at the next.
    if (extra < 0 || i + size_t(extra) > s.size()) return U'?';
    char32_t c = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return c;
}

// "<sprite=N>" at `i`: the index, and `i` moved past the tag; -1 when it is not such a tag.
int spriteTag(std::string_view s, size_t& i) {
    constexpr std::string_view open = "<sprite=";
    if (s.substr(i, open.size()) != open) return -1;
    const size_t close = s.find('>', i);
    if (close == std::string_view::npos) return -1;
    int n = -1;
    const char* first = s.data() + i + open.size();
    const auto [end, ec] = std::from_chars(first, s.data() + close, n);
    // The number must fill the tag up to '>': an empty, negative, overflowing or trailing-junk
    // value leaves i alone, and the tag is shown as plain text.
    if (ec != std::errc() || end != s.data() + close || n < 0) return -1;
    i = close + 1;
    return n;
}

void tokenize(std::string_view text, const SdfFont& font, float scale, float fontSize,
              std::vector<Item>& items) {
    items.clear();
    for (size_t i = 0; i < text.size();) {
        if (const int sprite = spriteTag(text, i); sprite >= 0) {
            // The drawn sprite is one font size wide; the extra tenth leaves a 0.05 margin on both
            // sides.
            items.push_back({ItemKind::Sprite, 0, sprite, fontSize * 1.1f});
            continue;
        }
        const char32_t c = decodeUtf8(text, i);
        // Dropping '\r' makes a "\r\n" pair count as one break.
        if (c == U'\n')
            items.push_back({ItemKind::Break});
        else if (c == U'\r')
            continue;
        else
            items.push_back({c == U' ' ? ItemKind::Space : ItemKind::Letter, c, -1,
                             font.glyph(c).advance * scale});
    }
}

struct Line {
    size_t first = 0, last = 0;  // items [first, last)
    float width = 0;             // without trailing spaces
};

// Greedy word wrap: a word that does not fit starts a new line (a lone long word overflows).
void breakLines(const std::vector<Item>& items, float maxWidth, bool wrap,
                std::vector<Line>& lines) {
    // Starting with one line means an empty text still has the height of a line.
    lines.assign(1, Line{});
    float pen = 0;
    for (size_t i = 0; i < items.size();) {
        Line& line = lines.back();
        if (items[i].kind == ItemKind::Break) {
            // Set before the push_back below, which may move the lines and leave this reference
            // dangling.
            line.last = i + 1;
            lines.push_back({i + 1, i + 1, 0});
            pen = 0;
            ++i;
            continue;
        }
        // A word is a run of letters and sprites; spaces go one by one.
        const bool isSpace = items[i].kind == ItemKind::Space;
        size_t end = i + 1;
        if (!isSpace)
            while (end < items.size() &&
                   (items[end].kind == ItemKind::Letter || items[end].kind == ItemKind::Sprite))
                ++end;
        float wordWidth = 0;
        for (size_t k = i; k < end; ++k) wordWidth += items[k].advance;
        // The pen includes earlier spaces. At a maximum of 100, a word of 70, a space of 10 and a
        // word of 30 reach 110, so the second word wraps. Zero width means no word is on the line
        // yet, and wrapping would gain nothing.
        if (wrap && !isSpace && line.width > 0 && pen + wordWidth > maxWidth) {
            lines.push_back({i, i, 0});
            pen = 0;
        }
        pen += wordWidth;
        // Spaces move the pen but not the width, so trailing ones do not shift aligned text.
        if (!isSpace) lines.back().width = pen;
        lines.back().last = end;
        i = end;
    }
}

// Kept between layouts: texts change every second or so, and each layout needs these.
struct Scratch {
    std::vector<Item> items;
    std::vector<Line> lines, unwrapped;
};

}  // namespace

void layoutText(std::string_view text, const SdfFont& font, const TextStyle& style, UiRectF rect,
                int spriteCount, TextLayoutResult& out) {
    thread_local Scratch scratch;
    const std::vector<Item>& items = scratch.items;
    const std::vector<Line>& lines = scratch.lines;
    out.glyphs.clear();
    out.missingSprites.clear();
    out.preferredSize = {0, 0};
    const float scale = style.fontSize / font.baseSize();
    tokenize(text, font, scale, style.fontSize, scratch.items);
    breakLines(items, rect.size.x, style.wrap, scratch.lines);
    // The width is ignored when wrapping is off; explicit breaks still split the lines.
    breakLines(items, 0, false, scratch.unwrapped);
    const float lineHeight = font.lineHeight() * scale * style.lineSpacing;
    for (const Line& l : scratch.unwrapped)
        out.preferredSize.x = std::max(out.preferredSize.x, l.width);
    out.lineCount = int(lines.size());
    out.preferredSize.y = lineHeight * float(lines.size());

    const Vec2 align = alignmentFraction(style.align);
    // The spare height is shared out by the fraction: in a rectangle from 0 to 100, text 40 high
    // at 0.5 has its top at 70.
    const float top = rect.max().y - (rect.size.y - out.preferredSize.y) * align.y;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        const float baseline = top - float(n) * lineHeight - font.ascent() * scale;
        float pen = rect.min.x + (rect.size.x - line.width) * align.x;
        for (size_t i = line.first; i < line.last; ++i) {
            const Item& it = items[i];
            if (it.kind == ItemKind::Sprite) {
                // A missing sprite still advances the pen below, leaving a gap of its normal
                // width.
                if (it.sprite >= spriteCount)
                    out.missingSprites.push_back(it.sprite);
                else
                    out.glyphs.push_back(
                        {{{pen + style.fontSize * 0.05f, baseline + font.descent() * scale * 0.5f},
                          {style.fontSize, style.fontSize}},
                         {},
                         it.sprite});
            } else if (it.kind == ItemKind::Letter) {
                const Glyph& g = font.glyph(it.codepoint);
                const Vec2 size = g.size * scale;
                // Glyph offsets run downwards while the rectangle's y runs up, hence the minus;
                // the quad then starts at its bottom-left corner.
                const Vec2 topLeft{pen + g.offset.x * scale, baseline - g.offset.y * scale};
                // Glyphs without a picture produce no quad but keep their advance.
                if (size.x > 0)
                    out.glyphs.push_back(
                        {{{topLeft.x, topLeft.y - size.y}, size}, {g.uvMin, g.uvMax}});
            }
            pen += it.advance;
        }
    }
}

}  // namespace platform::ui
