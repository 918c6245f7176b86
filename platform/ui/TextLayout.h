#pragma once
// Lays a text out in a rectangle: line breaks ("\n"), word wrapping, alignment and inline
// sprites written as <sprite=N>. Pure, so it is measured and tested without a scene.
// The result's storage is reused, so a text laid out again allocates nothing once warm.
#include <string_view>
#include <vector>

#include "platform/ui/Alignment.h"
#include "platform/ui/SdfFont.h"
#include "platform/ui/UiMesh.h"

namespace platform::ui {

struct TextStyle {
    float fontSize = 36;
    Alignment align = Alignment::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
};

struct PlacedGlyph {
    UiRectF quad;
    UvRect uv;        // in the font atlas; unused for sprites
    int sprite = -1;  // an inline sprite's index in the element's sheet, or -1 for a letter
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    Vec2 preferredSize{0, 0};  // the widest line unwrapped; the height as laid out
    int lineCount = 0;
    std::vector<int> missingSprites;  // <sprite=N> tags whose N is not in the sheet
};

void layoutText(std::string_view text, const SdfFont& font, const TextStyle& style, UiRectF rect,
                int spriteCount, TextLayoutResult& out);

}  // namespace platform::ui
