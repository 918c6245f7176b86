#include <cmath>

#include "UiFixture.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

using namespace uitest;

namespace {

float area(const UiMesh& mesh) {
    float a = 0;
    for (const MeshPart& p : mesh.parts())
        for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
            const Vec2 u =
                p.vertices[p.indices[i + 1]].position - p.vertices[p.indices[i]].position;
            const Vec2 v =
                p.vertices[p.indices[i + 2]].position - p.vertices[p.indices[i]].position;
            a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
        }
    return a;
}

TEST(Fill, KeepsTheShareOfTheShapeGivenByTheAmount) {
    const UiRectF r{{-50, -20}, {100, 40}};
    UiMesh quad;
    quad.addQuad(nullptr, r, {}, {});
    UiMesh circle;
    circle.addEllipse({{0, 0}, {100, 100}}, {});
    struct Case {
        const UiMesh* shape;
        FillMethod method;
        float amount;
    };
    const Case cases[] = {
        {&quad, FillMethod::Horizontal, 0.3f},
        {&quad, FillMethod::Vertical, 0.75f},
        {&quad, FillMethod::Radial, 0.125f},  // an eighth of a turn of a wide rectangle is not an
                                              // eighth
        {&quad, FillMethod::Radial, 0.5f},
        {&circle, FillMethod::Radial, 0.6f},
        {&quad, FillMethod::Radial, 0.0f},
        {&quad, FillMethod::Horizontal, 1.0f},
    };
    for (const Case& c : cases) {
        const UiRectF bounds = c.shape == &quad ? r : UiRectF{{0, 0}, {100, 100}};
        const UiMesh filled = fillMesh(*c.shape, bounds, c.method, c.amount);
        float expected = area(*c.shape) * c.amount;
        if (c.method == FillMethod::Radial && c.amount == 0.125f)
            expected =
                0.5f * 20 * 20;  // the triangle from the centre up to the top edge, 45 degrees over
        EXPECT_NEAR(area(filled), expected, area(*c.shape) * 0.01f)
            << int(c.method) << " " << c.amount;
    }
    // A radial quarter keeps the upper-right quarter only, with texture coordinates interpolated.
    UiMesh sprite;
    sprite.addQuad(nullptr, r, {{0, 0}, {1, 1}}, {});
    const UiMesh quarter = fillMesh(sprite, r, FillMethod::Radial, 0.25f);
    for (const MeshVertex& v : quarter.parts().front().vertices) {
        EXPECT_GE(v.position.x, -1e-4f);
        EXPECT_GE(v.position.y, -1e-4f);
        EXPECT_NEAR(v.uv.x, (v.position.x - r.min.x) / r.size.x, 1e-5f);
        EXPECT_NEAR(v.uv.y, (r.max().y - v.position.y) / r.size.y, 1e-5f);
    }
}

class TextLines : public ::testing::Test {
  protected:
    void SetUp() override {
        font = SdfFont::defaultFont();
        ASSERT_NE(font, nullptr) << "DejaVu Sans Bold is part of the build's packages";
    }
    TextLayoutResult lay(std::string_view text, float width, TextStyle style = {},
                         int sprites = 1) {
        TextLayoutResult r;
        layoutText(text, *font, style, {{0, 0}, {width, 400}}, sprites, r);
        return r;
    }
    const SdfFont* font = nullptr;
};

TEST_F(TextLines, InlineSpritesSitInTheLineAfterTheLetters) {
    const TextLayoutResult r = lay("X3<sprite=0>", 1000);
    ASSERT_EQ(r.glyphs.size(), 3u);
    const PlacedGlyph& three = r.glyphs[1];
    const PlacedGlyph& icon = r.glyphs[2];
    EXPECT_EQ(icon.sprite, 0);
    EXPECT_EQ(three.sprite, -1);
    EXPECT_GE(icon.quad.min.x, three.quad.max().x - 6);  // the glyph quad has a distance margin
    // On the same line: the icon overlaps the letters vertically and is one font size tall.
    EXPECT_LT(icon.quad.min.y, three.quad.max().y);
    EXPECT_GT(icon.quad.max().y, three.quad.min.y);
    EXPECT_FLOAT_EQ(icon.quad.size.y, 36);
    EXPECT_EQ(r.lineCount, 1);
    // The tag takes no letters of its own; a broken tag is plain text.
    EXPECT_EQ(lay("<sprite=x>", 1000).glyphs.size(), 10u);
    EXPECT_EQ(lay("<sprite=7>", 1000, {}, 2).missingSprites, std::vector<int>{7});
}

TEST_F(TextLines, BreaksWrapsAndAligns) {
    EXPECT_EQ(lay("one\ntwo", 1000).lineCount, 2);
    EXPECT_EQ(lay("one two three four", 1000).lineCount, 1);
    const float wordWidth = lay("three", 1000).preferredSize.x;
    EXPECT_EQ(lay("one two three four", wordWidth + 1).lineCount, 4);
    TextStyle noWrap;
    noWrap.wrap = false;
    EXPECT_EQ(lay("one two three four", 10, noWrap).lineCount, 1);
    // A word longer than the width stays whole on its own line.
    EXPECT_EQ(lay("incomprehensibilities", 20).lineCount, 1);

    TextStyle right;
    right.align = Alignment::LowerRight;
    const TextLayoutResult r = lay("ab", 500, right);
    EXPECT_NEAR(r.glyphs.back().quad.max().x, 500, 6);  // the glyph's distance margin aside
    EXPECT_LT(r.glyphs.back().quad.min.y, 40);          // near the bottom of the 400-high box
}

TEST(Sprites, ShapesArePaintedIntoTheirCells) {
    SpriteSheet sheet;
    LoadContext ctx("UI/TestSheet");
    readFields(SpriteSheet::type(), &sheet, Json::parse(R"({"cellSize": 32, "sprites": [
        {"name": "dot", "shapes": [{"kind": "Circle", "size": [0.5, 0.5], "color": "#FF0000"}]},
        {"name": "frame", "shapes": [{"kind": "Rect", "color": "#0000FF"},
                                      {"kind": "Rect", "size": [0.5, 0.5], "erase": true}]}]})"),
               ctx);
    sheet.loaded();
    ASSERT_FALSE(ctx.hadProblems());
    EXPECT_EQ(sheet.indexOf("frame"), 1);
    EXPECT_EQ(sheet.indexOf("nothing"), -1);
    const UiTexture& atlas = sheet.atlas();
    auto texel = [&](int sprite, Vec2 uvInCell) {
        const UvRect uv = sheet.uv(sprite);
        const Vec2 p =
            glm::mix(uv.min, uv.max, uvInCell) * Vec2(float(atlas.width()), float(atlas.height()));
        return const_cast<UiTexture&>(atlas).pixel(int(p.x), int(p.y));
    };
    EXPECT_EQ(texel(0, {0.5f, 0.5f})[0], 255);
    EXPECT_EQ(texel(0, {0.5f, 0.5f})[3], 255);
    EXPECT_EQ(texel(0, {0.1f, 0.1f})[3], 0);
    EXPECT_EQ(texel(1, {0.1f, 0.1f})[2], 255);
    EXPECT_EQ(texel(1, {0.5f, 0.5f})[3], 0);  // erased

    LogCapture log;
    sheet.setSprites({}, 1000);
    EXPECT_TRUE(log.contains("cellSize 1000 out of range"));
}

class DrawList : public UiFixture {
  protected:
    DrawList() : canvas(makeCanvas()) {}
    // Frames as a drawing renderer runs them: it asks for the list after each.
    void drawnFrames(int n) {
        for (int i = 0; i < n; ++i) {
            world.step(1);
            ui.drawList();
        }
    }
    Canvas& canvas;
};

TEST_F(DrawList, IsBuiltInScreenPixelsAndOnlyWhenSomethingChanged) {
    RectTransform& box = makeRect(canvas, "Box", {0, 0}, {100, 50});
    Image& image = add<Image>(box);
    image.setColor({1, 0, 0, 1});
    drawnFrames(2);
    const int builds = ui.drawListBuilds(), layouts = ui.layoutRuns();
    drawnFrames(5);
    EXPECT_EQ(ui.drawListBuilds(), builds);
    EXPECT_EQ(ui.layoutRuns(), layouts);

    image.setColor({0, 1, 0, 1});
    drawnFrames(3);
    EXPECT_EQ(ui.drawListBuilds(), builds + 1);
    EXPECT_EQ(ui.layoutRuns(), layouts);  // a colour is no layout change

    const auto& list = ui.drawList();
    ASSERT_EQ(list.batches.size(), 1u);
    // The quad's upper-left corner in pixels from the screen's top-left.
    const Vec2 upperLeft = list.vertices.front().position;
    expectVec(upperLeft, {540 - 50, 960 - 25});
    EXPECT_EQ(list.vertices.front().color, (Color{0, 1, 0, 1}));

    box.transform().setLocalScale({2, 2, 1});
    world.step(1);
    expectVec(ui.drawList().vertices.front().position, {540 - 100, 960 - 50});
}

TEST_F(DrawList, AnotherWorldsRectanglesDoNotMakeThisOneLayOutAgain) {
    RectTransform& box = makeRect(canvas, "Box", {0, 0}, {100, 50});
    add<Image>(box);
    world.step(2);
    const int layouts = ui.layoutRuns();
    {
        World other;  // a scene reload or another test builds its interface meanwhile
        GameObject& root = other.createObject("Canvas");
        root.addComponent<Canvas>();
        other.createObject("R", &root.transform())
            .addComponent<RectTransform>()
            .setSizeDelta({10, 10});
    }
    world.step(2);
    EXPECT_EQ(ui.layoutRuns(), layouts);

    box.setSizeDelta({80, 40});
    world.step(1);
    EXPECT_EQ(ui.layoutRuns(), layouts + 1);
}

TEST_F(DrawList, GroupsFadeMasksClipAndTextUsesTheDistanceFieldAtlas) {
    RectTransform& panel = makeRect(canvas, "Panel", {0, 0}, {200, 100});
    add<Image>(panel);
    add<CanvasGroup>(panel).setAlpha(0.5f);
    add<RectMask>(panel);
    RectTransform& label = makeRect(panel, "Label", {0, 0}, {300, 60});
    add<Text>(label).setText("Hi");
    world.step(1);
    const auto& list = ui.drawList();
    ASSERT_EQ(list.batches.size(), 2u);
    EXPECT_FALSE(list.batches[0].distanceField);
    EXPECT_TRUE(list.batches[1].distanceField);
    EXPECT_NE(list.batches[1].texture, 0u);
    EXPECT_NEAR(list.batches[1].clip.x, 540 - 100, 1e-3f);
    EXPECT_NEAR(list.batches[1].clip.width, 200, 1e-3f);
    for (const auto& v : list.vertices) EXPECT_FLOAT_EQ(v.color.a, 0.5f);

    add<CanvasGroup>(label).setAlpha(0);  // fully faded elements are left out
    world.step(1);
    EXPECT_EQ(ui.drawList().batches.size(), 1u);
}

// An invisible touch area costs a software renderer a blend per pixel: it is left out, while a
// faint one still draws.
TEST_F(DrawList, ImagesOfFullyTransparentColourAreLeftOut) {
    Image& area = add<Image>(makeRect(canvas, "TouchArea", {0, 0}, {300, 300}));
    area.setColor({1, 1, 1, 0});
    add<Image>(makeRect(canvas, "Icon", {0, 0}, {10, 10}));
    world.step(1);
    ASSERT_EQ(ui.drawList().vertices.size(), 4u);
    EXPECT_EQ(ui.drawList().vertices.front().color.a, 1);

    area.setColor({1, 1, 1, 0.01f});
    world.step(1);
    EXPECT_EQ(ui.drawList().vertices.size(), 8u);
}

TEST_F(DrawList, BadSpriteIndicesAreLoggedOnceAndTheShapeIsDrawn) {
    SpriteSheet sheet;
    sheet.setResourcePath("UI/Empty");
    LogCapture log;
    Image& image = add<Image>(makeRect(canvas, "Icon", {0, 0}, {10, 10}));
    image.setSprite(&sheet, 3);
    drawnFrames(3);
    image.setColor({0, 0, 1, 1});
    drawnFrames(1);
    EXPECT_EQ(log.count("Image /Canvas/Icon: sprite 3 is not in sheet UI/Empty"), 1);
    EXPECT_EQ(ui.drawList().vertices.size(), 4u);
}

// A text keeps its layout between frames and lays out again when what it depends on changes: its
// characters, font size, wrap or rectangle. A colour changes the drawn quads only.
TEST_F(DrawList, ATextLaysOutAgainWhenItsTextSizeOrRectangleChange) {
    RectTransform& box = makeRect(canvas, "Label", {0, 0}, {400, 100});
    Text& text = add<Text>(box);
    text.setText("AB CD");
    drawnFrames(1);
    ASSERT_EQ(text.layout().glyphs.size(), 4u);
    EXPECT_EQ(ui.drawList().vertices.size(), 16u);

    text.setText("AB CDE");
    drawnFrames(1);
    EXPECT_EQ(text.layout().glyphs.size(), 5u);
    EXPECT_EQ(ui.drawList().vertices.size(), 20u);

    const float width = text.layout().glyphs[0].quad.size.x;
    text.setFontSize(text.fontSize() * 2);
    drawnFrames(1);
    EXPECT_NEAR(text.layout().glyphs[0].quad.size.x, 2 * width, 1e-3f);

    EXPECT_EQ(text.layout().lineCount, 1);
    box.setSizeDelta({120, 100});  // too narrow for both words at this size
    drawnFrames(1);
    EXPECT_EQ(text.layout().lineCount, 2);
    text.setWrap(false);
    drawnFrames(1);
    EXPECT_EQ(text.layout().lineCount, 1);

    const Vec2 corner = ui.drawList().vertices.front().position;
    text.setColor({1, 0, 0, 1});
    drawnFrames(1);
    EXPECT_EQ(ui.drawList().vertices.front().color, (Color{1, 0, 0, 1}));
    expectVec(ui.drawList().vertices.front().position, corner);
}

// A textured material draws its own batch, its texture placed by the material's offset and scale;
// a changed offset shows once the image is told.
TEST_F(DrawList, MaterialImagesShowTheirTextureMovedByItsOffset) {
    render::Material shine(render::ShaderKind::Unlit);
    shine.setTexture("UI/Shine.png");
    shine.setTextureScale(render::Material::kMainTexture, {0.5f, 1});
    add<Image>(makeRect(canvas, "Plain", {0, 0}, {10, 10}));
    Image& image = add<Image>(makeRect(canvas, "Shine", {0, 0}, {100, 50}));
    image.setMaterial(&shine);
    world.step(1);
    const auto& list = ui.drawList();
    ASSERT_EQ(list.batches.size(), 2u);
    EXPECT_EQ(list.batches[0].material, nullptr);
    EXPECT_EQ(list.batches[1].material, &shine);
    const auto uvAt = [&](size_t corner) { return ui.drawList().vertices[4 + corner].uv; };
    expectVec(uvAt(0), {0, 0});
    expectVec(uvAt(2), {0.5f, 1});

    shine.setTextureOffset(render::Material::kMainTexture, {0.25f, 0});
    image.materialChanged();
    world.step(1);
    expectVec(uvAt(0), {0.25f, 0});
    expectVec(uvAt(2), {0.75f, 1});

    image.setMaterial(nullptr);
    world.step(1);
    EXPECT_EQ(ui.drawList().batches.size(), 1u) << "without it the shape joins the plain batch";
}

}  // namespace
