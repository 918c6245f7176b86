#pragma once
// A text in a rectangle, drawn from the distance-field font, with "\n" line breaks, word wrap,
// alignment and inline sprites <sprite=N> from the text's own sprite sheet.
#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/TextLayout.h"

namespace platform::ui {

class Text final : public Graphic {
  public:
    PLATFORM_TYPE()

    std::string text() const { return text_; }
    bool showsText(std::string_view t) const { return text_ == t; }  // without a copy
    void setText(std::string_view t);
    float fontSize() const { return style_.fontSize; }
    void setFontSize(float s);
    Alignment alignment() const { return style_.align; }
    void setAlignment(Alignment a);
    bool wrap() const { return style_.wrap; }
    void setWrap(bool w);
    SpriteSheet* spriteSheet() const { return spriteSheet_; }
    void setSpriteSheet(SpriteSheet* s);

    // The size that fits the text: the widest line unwrapped, the height as wrapped now.
    Vec2 preferredSize();
    // The layout as last drawn (glyph quads and inline sprites), for tests and hit checks.
    const TextLayoutResult& layout();

  protected:
    void buildMesh(UiMesh& mesh, UiRectF rect) override;

  private:
    const TextLayoutResult& layoutFor(UiRectF rect);
    void reportMissing(const TextLayoutResult& r);
    // Sets what the layout depends on: the mesh is rebuilt, and the layout too (a colour
    // change rebuilds only the mesh).
    template <class T>
    void assignLayout(T& member, T value) {
        if (member == value) return;
        member = value;
        markChanged();
        ++layoutInputs_;
    }

    std::string text_;
    std::string reportedText_;  // the last text whose missing sprites were logged
    TextStyle style_;
    SpriteSheet* spriteSheet_ = nullptr;
    TextLayoutResult layout_;
    uint64_t layoutInputs_ = 1;  // counts changes of the text and its settings
    uint64_t laidInputs_ = 0;    // the count the layout was made for
    const SdfFont* laidFont_ = nullptr;
    UiRectF layoutRect_{};
};

}  // namespace platform::ui
