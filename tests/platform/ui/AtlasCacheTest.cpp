// Atlases are painted only when their pixels are wanted, and kept on disk between runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

#include "platform/core/Reflection.h"
#include "platform/ui/PixelCache.h"
#include "platform/ui/SdfFont.h"
#include "platform/ui/SpriteSheet.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::ui;

// A cache folder of the test's own, given back afterwards.
class AtlasCache : public ::testing::Test {
  protected:
    AtlasCache() {
        if (const char* old = std::getenv("XDG_CACHE_HOME")) saved_ = old;
        dir_ = fs::temp_directory_path() / ("atlas-cache-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ::setenv("XDG_CACHE_HOME", dir_.c_str(), 1);
    }
    ~AtlasCache() override {
        fs::remove_all(dir_);
        if (saved_)
            ::setenv("XDG_CACHE_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }

    static std::unique_ptr<SpriteSheet> sheet(const char* color = "#FF0000") {
        auto s = std::make_unique<SpriteSheet>();
        LoadContext ctx("UI/CacheSheet");
        readFields(
            SpriteSheet::type(), s.get(),
            Json::parse(std::string(R"({"cellSize": 16, "sprites": [{"name": "dot", "shapes": [
                       {"kind": "Circle", "size": [0.5, 0.5], "color": ")") +
                        color + R"("}]}]})"),
            ctx);
        s->loaded();
        return s;
    }

    std::vector<fs::path> entries() const {
        std::vector<fs::path> out;
        if (fs::exists(pixelCacheDir()))
            for (const auto& e : fs::directory_iterator(pixelCacheDir())) out.push_back(e.path());
        return out;
    }

    fs::path dir_;
    std::optional<std::string> saved_;
};

TEST_F(AtlasCache, HostWithoutPixelsGetsAnIdAndNothingIsPainted) {
    auto s = sheet();
    NullTextureHost host;
    EXPECT_NE(s->atlas().idFor(host), 0u);
    EXPECT_TRUE(entries().empty());
}

TEST_F(AtlasCache, SameSpritesAreReadBackAndOthersPaintedAnew) {
    const std::vector<uint8_t> painted = sheet()->atlas().rgba();
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(sheet()->atlas().rgba(), painted);

    // What the entry holds is what a sheet of the same sprites shows.
    const fs::path entry = entries().front();
    std::vector<char> marked(painted.size(), char(7));
    std::ofstream(entry, std::ios::binary).write(marked.data(), std::streamsize(marked.size()));
    EXPECT_EQ(sheet()->atlas().rgba()[0], 7);

    // A short entry is painted over; other sprites get an entry of their own.
    std::ofstream(entry, std::ios::binary).write(marked.data(), 10);
    EXPECT_EQ(sheet()->atlas().rgba(), painted);
    EXPECT_NE(sheet("#00FF00")->atlas().rgba(), painted);
    EXPECT_EQ(entries().size(), 2u);
}

// Glyph boxes come from the outlines before any field is computed; the painted fields fill them.
TEST_F(AtlasCache, FontGlyphBoxesHoldTheirPaintedFields) {
    const SdfFont* font = SdfFont::defaultFont();
    if (!font) GTEST_SKIP() << "the system font is not installed";
    const UiTexture& atlas = font->atlas();
    for (char32_t c : {U'I', U'-', U'.'}) {
        const Glyph& g = font->glyph(c);
        const auto alpha = [&](Vec2 uv) {
            const Vec2 p = uv * Vec2(float(atlas.width()), float(atlas.height()));
            return const_cast<UiTexture&>(atlas).pixel(int(p.x), int(p.y))[3];
        };
        EXPECT_GT(alpha((g.uvMin + g.uvMax) * 0.5f), 128) << char(c);  // inside the stroke
        EXPECT_LT(alpha(g.uvMin + Vec2(0.5f / float(atlas.width()))), 64) << char(c);
    }
}

}  // namespace
