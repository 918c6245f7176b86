/*
 * Holds a string with its style and turns them into textured quads, laying out only when something
 * relevant changed. Setters raise a change counter; layoutFor compares it, the font and the
 * rectangle with those of the last layout and reuses the result when they match. Drawing and size
 * queries both go through it, so they share one stored layout.
 */
#include "platform/ui/Text.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

const TypeInfo& Text::type() {
    static const TypeInfo info = makeType<Text, Graphic>(
        "Text", {property("text", &Text::text, &Text::setText),
                 property("fontSize", &Text::fontSize, &Text::setFontSize),
                 property("alignment", &Text::alignment, &Text::setAlignment),
                 property("wrap", &Text::wrap, &Text::setWrap),
                 property("spriteSheet", &Text::spriteSheet, &Text::setSpriteSheet)});
    return info;
}

// A text's size feeds content fitters, so changes reach the layout pass too.
// Assigned in place, so a text that changes every second keeps its storage.
void Text::setText(std::string_view t) {
    if (t == text_) return;
    text_.assign(t);
    markChanged();
    ++layoutInputs_;
    RectTransform::touch(*this);
}
void Text::setFontSize(float s) {
    // A rejected size leaves the previous one in force.
    if (s <= 0) {
        logf("Text {}: font size {} must be positive", gameObject().path(), s);
        return;
    }
    assignLayout(style_.fontSize, s);
    RectTransform::touch(*this);
}
// No layout touch here: alignment moves glyphs inside the rectangle but does not alter the
// preferred size.
void Text::setAlignment(Alignment a) {
    assignLayout(style_.align, a);
}
void Text::setWrap(bool w) {
    assignLayout(style_.wrap, w);
    RectTransform::touch(*this);
}
// The sheet is held by plain pointer and not owned. Inline sprites advance by font size, so a new
// sheet leaves the preferred size alone.
void Text::setSpriteSheet(SpriteSheet* s) {
    assignLayout(spriteSheet_, s);
}

const TextLayoutResult& Text::layoutFor(UiRectF rect) {
    const SdfFont* font = SdfFont::defaultFont();
    // The counters start at 1 and 0, so the first call counts as stale. Without a font the
    // previous result is returned as it is.
    const bool stale = laidInputs_ != layoutInputs_ || laidFont_ != font ||
                       rect.min != layoutRect_.min || rect.size != layoutRect_.size;
    if (font && stale) {
        layoutText(text_, *font, style_, rect, spriteSheet_ ? spriteSheet_->count() : 0, layout_);
        if (!layout_.missingSprites.empty()) reportMissing(layout_);
        laidInputs_ = layoutInputs_;
        laidFont_ = font;
        layoutRect_ = rect;
    }
    return layout_;
}

void Text::reportMissing(const TextLayoutResult& r) {
    // Once per text: layouts run again as the rectangle changes.
    if (reportedText_ == text_) return;
    reportedText_ = text_;
    logf("Text {}: <sprite={}> is not in sheet {}", gameObject().path(), r.missingSprites.front(),
         spriteSheet_ ? spriteSheet_->resourcePath() : std::string("(none)"));
}

const TextLayoutResult& Text::layout() {
    const RectTransform* rt = rectTransform();
    return layoutFor(rt ? rt->rect() : UiRectF{});
}

Vec2 Text::preferredSize() {
    return layout().preferredSize;
}

void Text::buildMesh(UiMesh& mesh, UiRectF rect) {
    const SdfFont* font = SdfFont::defaultFont();
    if (!font) return;
    const Color c = drawColor();
    // Inline sprites keep their own colours and take the text's opacity.
    const Color spriteColor{1, 1, 1, c.a};
    for (const PlacedGlyph& g : layoutFor(rect).glyphs) {
        // A placed sprite implies a sheet: without one the count passed to the layout is 0 and
        // each tag is reported missing instead.
        if (g.sprite < 0)
            mesh.addQuad(&font->atlas(), g.quad, g.uv, c);
        else
            mesh.addQuad(&spriteSheet_->atlas(), g.quad, spriteSheet_->uv(g.sprite), spriteColor);
    }
}

}  // namespace platform::ui
