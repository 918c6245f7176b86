#pragma once
// A distance-field font atlas built from a TrueType file: each glyph is stored as a distance to its
// outline, so text stays crisp at every size. Metrics are in atlas pixels at baseSize().
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/ui/UiTextures.h"

namespace platform::ui {

struct Glyph {
    Vec2 offset{0, 0};  // from the pen on the baseline to the quad's top-left, y down
    Vec2 size{0, 0};    // quad size
    float advance = 0;
    Vec2 uvMin{0, 0}, uvMax{0, 0};
};

class SdfFont {
  public:
    // Null (once logged with the path) when the file is missing or not a font.
    static std::unique_ptr<SdfFont> load(const std::filesystem::path& file, float baseSize = 42);
    // DejaVu Sans Bold from the system fonts, loaded on first use; null when missing.
    static SdfFont* defaultFont();

    float baseSize() const { return baseSize_; }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    // Unknown characters give the glyph of '?'.
    const Glyph& glyph(char32_t codepoint) const;
    const UiTexture& atlas() const { return *atlas_; }

  private:
    SdfFont() = default;
    float baseSize_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unique_ptr<UiTexture> atlas_;
};

}  // namespace platform::ui
