#include <cmath>
#include <functional>

#include "UiFixture.h"
#include "platform/ui/ContentFitter.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

using namespace uitest;

namespace {

class RectLayout : public UiFixture {
  protected:
    // A 400 x 200 panel at the screen centre, pivot at its centre.
    RectLayout() : canvas(makeCanvas()), panel(makeRect(canvas, "Panel", {0, 0}, {400, 200})) {
        world.step(1);
    }
    Canvas& canvas;
    RectTransform& panel;
};

TEST_F(RectLayout, AnchorsAndPivotPlaceTheRectangle) {
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Vec2 size, lowerLeft;  // in the panel's space (its centre is the origin)
    };
    const Case cases[] = {
        // Centred anchors: the pivot sits at the anchored position from the panel's centre.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {50, 20}, {-25, -10}},
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 5}, {50, 20}, {50, 20}, {10, 5}},
        // Lower-left anchor, upper-right pivot.
        {{0, 0}, {0, 0}, {1, 1}, {100, 50}, {40, 40}, {40, 40}, {-200 + 60, -100 + 10}},
        // Stretched anchors: size is the span plus the delta; negative delta is an inset.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {380, 190}, {-190, -95}},
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 30}, {400, 30}, {-200, 100 - 5 - 30}},
    };
    for (const Case& c : cases) {
        RectTransform& r = makeRect(panel, "Child", {0, 0}, {0, 0});
        r.setAnchorMin(c.anchorMin);
        r.setAnchorMax(c.anchorMax);
        r.setPivot(c.pivot);
        r.setSizeDelta(c.sizeDelta);
        r.setAnchoredPosition(c.anchored);
        expectVec(r.size(), c.size);
        const Vec3 ll = r.worldCorners()[0];
        expectVec(panel.worldToLocal(ll), c.lowerLeft);
    }
}

TEST_F(RectLayout, ChildrenFollowTheParentSizeInTheNextLayoutPass) {
    RectTransform& r = makeRect(panel, "Stretch", {0, 0}, {0, 0});
    r.setAnchorMin({0, 0});
    r.setAnchorMax({1, 0});
    r.setPivot({0, 0});
    panel.setSizeDelta({600, 300});
    world.step(1);
    expectVec(r.size(), {600, 0});
    expectVec(panel.worldToLocal(r.worldCorners()[0]), {-300, -150});
}

TEST_F(RectLayout, ScaleAndTurnApplyAboutThePivot) {
    RectTransform& r = makeRect(panel, "Turned", {100, 0}, {100, 50});
    r.transform().setLocalScale({2, 2, 1});
    r.transform().setLocalEulerAngles({0, 0, 90});
    // The upper-right corner (50, 25) turns a quarter counter-clockwise to (-50, 100) at scale 2.
    expectVec(panel.worldToLocal(r.worldCorners()[2]), {100 - 50, 100});
    expectVec(r.worldToLocal(r.localToWorld({12, -7})), {12, -7});
    // On screen (y down from the top-left) it spans 100 x 200 around (640, 960).
    const auto onScreen = ui.screenRectOf(r.gameObject());
    ASSERT_TRUE(onScreen);
    EXPECT_NEAR(onScreen->x, 590, 1e-3f);
    EXPECT_NEAR(onScreen->y, 860, 1e-3f);
    EXPECT_NEAR(onScreen->z, 100, 1e-3f);
    EXPECT_NEAR(onScreen->w, 200, 1e-3f);
    r.gameObject().setActive(false);
    EXPECT_FALSE(ui.screenRectOf(r.gameObject())) << "an inactive object is not on screen";
}

TEST_F(RectLayout, GridPlacesFromItsStartCornerWithAFixedColumnCount) {
    struct Case {
        GridCorner corner;
        GridAxis axis;
        Vec2 firstCell, lastCell;  // upper-left corners from the panel's upper-left, y down
    };
    const Case cases[] = {
        {GridCorner::UpperLeft, GridAxis::Horizontal, {0, 0}, {0, 220}},
        {GridCorner::UpperRight, GridAxis::Horizontal, {110, 0}, {110, 220}},
        {GridCorner::LowerLeft, GridAxis::Horizontal, {0, 220}, {0, 0}},
        // Filling down the columns first: 5 children in 3 rows give 2 columns.
        {GridCorner::UpperLeft, GridAxis::Vertical, {0, 0}, {110, 110}},
    };
    for (const Case& c : cases) {
        GameObject& o = world.createObject("Grid", &canvas.transform());
        auto& gridRect = o.addComponent<RectTransform>();
        gridRect.setSizeDelta({210, 320});
        auto& grid = o.addComponent<GridLayout>();
        grid.setCellSize({100, 100});
        grid.setSpacing({10, 10});
        grid.setStartCorner(c.corner);
        grid.setStartAxis(c.axis);
        if (c.axis == GridAxis::Horizontal)
            grid.setConstraint(GridConstraint::FixedColumnCount, 2);
        else
            grid.setConstraint(GridConstraint::FixedRowCount, 3);
        std::vector<RectTransform*> cells;
        for (int i = 0; i < 5; ++i) cells.push_back(&makeRect(gridRect, "Cell", {0, 0}, {1, 1}));
        world.step(1);
        auto offset = [&](RectTransform* cell) {
            const Vec2 ll = gridRect.worldToLocal(cell->worldCorners()[1]);  // upper-left
            const UiRectF g = gridRect.rect();
            return Vec2(ll.x - g.min.x, g.max().y - ll.y);
        };
        expectVec(offset(cells.front()), c.firstCell);
        expectVec(offset(cells.back()), c.lastCell);
        expectVec(cells.back()->size(), {100, 100});
        world.destroyImmediate(o);
    }
}

TEST_F(RectLayout, FlexibleGridFitsColumnsToTheWidthAndAFitterSizesIt) {
    GameObject& o = world.createObject("Grid", &canvas.transform());
    auto& gridRect = o.addComponent<RectTransform>();
    gridRect.setSizeDelta({350, 10});
    auto& grid = o.addComponent<GridLayout>();
    grid.setCellSize({100, 50});
    grid.setSpacing({20, 5});
    grid.setPadding({10, 10, 4, 6});
    o.addComponent<ContentFitter>().setFit(FitMode::Unconstrained, FitMode::PreferredSize);
    for (int i = 0; i < 7; ++i) makeRect(gridRect, "Cell", {0, 0}, {1, 1});
    world.step(1);
    // (350 - 20 padding + 20) / 120 gives 2 columns, so 4 rows.
    EXPECT_EQ(grid.gridSize(7), IVec2(2, 4));
    EXPECT_FLOAT_EQ(gridRect.size().y, 4 * 50 + 3 * 5 + 10);
}

TEST_F(RectLayout, RowAndColumnLayoutsUseSpacingPaddingAndAlignment) {
    struct Case {
        bool horizontal;
        Alignment align;
        Vec2 first, second;  // pivots (centres) in the layout's space
    };
    // A 300 x 200 layout with padding 10 all round, children 50x20 and 30x40, spacing 5.
    const Case cases[] = {
        {true, Alignment::UpperLeft, {-140 + 25, 90 - 10}, {-140 + 55 + 15, 90 - 20}},
        {true, Alignment::MiddleCenter, {-42.5f + 25, 0}, {-42.5f + 55 + 15, 0}},
        {false, Alignment::LowerRight, {140 - 25, -90 + 40 + 5 + 10}, {140 - 15, -90 + 20}},
    };
    for (const Case& c : cases) {
        GameObject& o = world.createObject("Row", &canvas.transform());
        auto& row = o.addComponent<RectTransform>();
        row.setSizeDelta({300, 200});
        LinearLayout& layout = c.horizontal
                                   ? static_cast<LinearLayout&>(o.addComponent<HorizontalLayout>())
                                   : static_cast<LinearLayout&>(o.addComponent<VerticalLayout>());
        layout.setSpacing(5);
        layout.setPadding({10, 10, 10, 10});
        layout.setChildAlignment(c.align);
        RectTransform& a = makeRect(row, "A", {0, 0}, {50, 20});
        RectTransform& b = makeRect(row, "B", {0, 0}, {30, 40});
        world.step(1);
        expectVec(row.worldToLocal(a.localToWorld(a.rect().center())), c.first);
        expectVec(row.worldToLocal(b.localToWorld(b.rect().center())), c.second);
        world.destroyImmediate(o);
    }
}

TEST_F(RectLayout, ImmediateRebuildFitsAContainerToNewTextAtOnce) {
    GameObject& line = world.createObject("CoinLine", &canvas.transform());
    auto& lineRect = line.addComponent<RectTransform>();
    line.addComponent<HorizontalLayout>().setSpacing(10);
    line.addComponent<ContentFitter>().setFit(FitMode::PreferredSize, FitMode::PreferredSize);
    RectTransform& label = makeRect(lineRect, "Label", {0, 0}, {0, 0});
    auto& text = add<Text>(label);
    text.setWrap(false);
    label.gameObject().addComponent<ContentFitter>().setFit(FitMode::PreferredSize,
                                                            FitMode::PreferredSize);
    makeRect(lineRect, "Icon", {0, 0}, {40, 40});
    text.setText("+150");
    world.step(1);
    const float before = lineRect.size().x;
    text.setText("+150000");
    rebuildLayoutImmediate(lineRect);
    // Read in the same frame: the label fits the longer text and the line fits the label.
    EXPECT_GT(lineRect.size().x, before);
    EXPECT_NEAR(label.size().x, text.preferredSize().x, 1e-3f);
    EXPECT_NEAR(lineRect.size().x, label.size().x + 10 + 40, 1e-3f);
}

// The layout pass lays out again only canvases whose interface tree changed; the others keep
// their layout, and every change still reaches its own canvas by the next frame.
TEST_F(RectLayout, OnlyCanvasesWhoseTreeChangedLayOutAgain) {
    RectTransform& stretch = makeRect(panel, "Stretch", {0, 0}, {0, 0});
    stretch.setAnchorMin({0, 0});
    stretch.setAnchorMax({1, 1});
    // Two characters in one level, each with a bar over its head on a world-space canvas.
    GameObject& level = world.createObject("Level");
    auto overhead = [&](const char* name) -> Canvas& {
        GameObject& character = world.createObject(name, &level.transform());
        Canvas& c = world.createObject("Overhead", &character.transform()).addComponent<Canvas>();
        c.setRenderMode(RenderMode::WorldSpace);
        c.getComponent<RectTransform>()->setSizeDelta({20, 12});
        return c;
    };
    Canvas& bar = overhead("Grunt");
    overhead("Scout");
    RectTransform& label = makeRect(bar, "Label", {0, 0}, {0, 0});
    auto& text = add<Text>(label);
    text.setWrap(false);
    label.gameObject().addComponent<ContentFitter>().setFit(FitMode::PreferredSize,
                                                            FitMode::PreferredSize);
    text.setText("100");
    // A sign whose board is a rectangle with a canvas on an object under it: the board and the
    // canvas are one interface tree.
    GameObject& sign = world.createObject("Sign", &level.transform());
    auto& board = sign.addComponent<RectTransform>();
    board.setSizeDelta({30, 10});
    Canvas& face = world.createObject("Face", &sign.transform()).addComponent<Canvas>();
    face.setRenderMode(RenderMode::WorldSpace);
    auto& words = add<Text>(makeRect(face, "Words", {0, 0}, {30, 10}));
    world.step(2);
    struct Case {
        const char* change;
        std::function<void()> make;
        int canvasesLaidOut;
        std::function<void()> check;
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {"nothing", nothing, 0, nothing},
        {"the character walks",
         [&] {
             bar.transform().parent()->setPosition({3, 0, 1});
         },
         0, nothing},
        {"a text on one bar", [&] { text.setText("95000"); }, 1,
         [&] { expectVec(label.size(), text.preferredSize()); }},
        {"a size on the screen canvas",
         [&] {
             panel.setSizeDelta({500, 250});
         },
         1,
         [&] {
             expectVec(stretch.size(), {500, 250});
         }},
        {"a rectangle moved onto the bar", [&] { stretch.transform().setParent(&bar.transform()); },
         2,
         [&] {
             expectVec(stretch.size(), {20, 12});
         }},
        {"a rectangle switched off", [&] { label.gameObject().setActive(false); }, 1, nothing},
        {"the board above a canvas",
         [&] {
             board.setSizeDelta({40, 10});
         },
         1, nothing},
        {"a text on the canvas under the board", [&] { words.setText("Exit"); }, 1, nothing},
        {"a bar, the sign and the screen at once",
         [&] {
             text.setText("7");
             words.setText("Way out");
             panel.setSizeDelta({400, 250});
         },
         3, nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const int before = ui.canvasLayouts();
        c.make();
        world.step(1);
        EXPECT_EQ(ui.canvasLayouts() - before, c.canvasesLaidOut);
        c.check();
    }
}

}  // namespace

namespace {

// Where every rectangle of a tree stands and how big it is, bit for bit.
std::vector<float> placements(const RectTransform& top) {
    std::vector<float> out;
    const auto add = [&](const auto& self, const RectTransform& rt) -> void {
        const Vec3 p = rt.transform().localPosition();
        const Vec2 s = rt.size();
        out.insert(out.end(), {p.x, p.y, s.x, s.y});
        for (const Transform* child : rt.transform().children())
            if (const auto* c = RectTransform::of(child->gameObject())) self(self, *c);
    };
    add(add, top);
    return out;
}

}  // namespace

// A frame lays out again only what a change can reach: the changed rectangle, and up through each
// parent that lays out its children. Whatever changed, the rectangles must stand where laying out
// the whole canvas puts them.
TEST_F(RectLayout, LayingOutWhatAChangeReachesEqualsLayingOutTheWholeCanvas) {
    // Panel > Column (vertical layout) > Row (horizontal layout fitted to its children) > A, Label
    // (a text fitted to itself, with a stretched child), B; the column also holds Footer. Badge
    // sits on the panel outside any layout.
    RectTransform& column = makeRect(panel, "Column", {0, 0}, {400, 200});
    column.setAnchorMin({0, 0});
    column.setAnchorMax({1, 1});
    column.setSizeDelta({0, 0});
    auto& columnLayout = add<VerticalLayout>(column);
    columnLayout.setSpacing(4);
    RectTransform& row = makeRect(column, "Row", {0, 0}, {10, 60});
    add<HorizontalLayout>(row).setSpacing(6);
    add<ContentFitter>(row).setFit(FitMode::PreferredSize, FitMode::Unconstrained);
    RectTransform& a = makeRect(row, "A", {0, 0}, {40, 40});
    RectTransform& label = makeRect(row, "Label", {0, 0}, {0, 0});
    auto& text = add<Text>(label);
    text.setWrap(false);
    text.setText("12");
    add<ContentFitter>(label).setFit(FitMode::PreferredSize, FitMode::PreferredSize);
    RectTransform& underline = makeRect(label, "Underline", {0, 0}, {0, 2});
    underline.setAnchorMin({0, 0});
    underline.setAnchorMax({1, 0});
    RectTransform& b = makeRect(row, "B", {0, 0}, {30, 30});
    RectTransform& footer = makeRect(column, "Footer", {0, 0}, {200, 20});
    RectTransform& badge = makeRect(panel, "Badge", {150, 80}, {20, 20});
    world.step(1);
    const RectTransform& top = *RectTransform::of(canvas.gameObject());
    struct Case {
        const char* change;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a longer text", [&] { text.setText("12345678"); }},
        {"a child of the row grows",
         [&] {
             a.setSizeDelta({90, 50});
         }},
        {"the last child of the row",
         [&] {
             b.setSizeDelta({10, 45});
         }},
        {"the footer under the row",
         [&] {
             footer.setSizeDelta({300, 35});
         }},
        {"the column's spacing", [&] { columnLayout.setSpacing(12); }},
        {"the underline",
         [&] {
             underline.setSizeDelta({-4, 3});
         }},
        {"the badge alone",
         [&] {
             badge.setAnchoredPosition({-150, 80});
         }},
        {"two parts at once",
         [&] {
             text.setText("7");
             badge.setSizeDelta({25, 25});
         }},
        {"the panel above them all",
         [&] {
             panel.setSizeDelta({500, 260});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::vector<float> before = placements(top);
        c.make();
        world.step(1);
        const std::vector<float> shown = placements(top);
        EXPECT_NE(shown, before) << "the change shows";
        rebuildLayoutImmediate(*RectTransform::of(canvas.gameObject()));
        EXPECT_EQ(shown, placements(top));
    }
}
