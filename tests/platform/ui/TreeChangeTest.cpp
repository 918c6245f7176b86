// The interface keeps what it found under a canvas until that canvas's tree changes: each kind of
// change must show in the draw list and the hit test at once, with no frame in between.
#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

using namespace uitest;

namespace {

constexpr Color kBlue{0, 0, 1, 1};

// Below (sort order -1) holds a far-off image; Canvas holds Back (400 x 400) and, above it,
// Holder with Target (100 x 100) and an empty rectangle Spare, all at the centre. Every frame
// draws, so each canvas's elements are kept from the frame before the change.
class KeptElements : public UiFixture {
  public:
    KeptElements() : below(makeCanvas("Below", -1)), canvas(makeCanvas()) {
        add<Image>(makeRect(below, "Far", {400, 700}, {50, 50}));
        add<Image>(makeRect(canvas, "Back", {0, 0}, {400, 400}));
        holder = &makeRect(canvas, "Holder", {0, 0}, {200, 200});
        target = &add<Image>(makeRect(*holder, "Target", {0, 0}, {100, 100}));
        target->setColor(kBlue);
        spare = &makeRect(*holder, "Spare", {0, 0}, {50, 50});
        frame();
    }
    void frame() {
        world.step(1);
        ui.drawList();
    }
    // The alpha the target is drawn with; 0 when it is not drawn.
    float targetAlpha() {
        const auto& list = ui.drawList();
        for (const auto& v : list.vertices)
            if (v.color.r == 0 && v.color.g == 0 && v.color.b == 1) return v.color.a;
        return 0;
    }
    std::string topAtCentre() {
        const auto hits = ui.raycast(world, screenAt({0, 0}));
        return hits.empty() ? "" : hits.front()->gameObject().name();
    }
    CanvasGroup& group() { return add<CanvasGroup>(*holder); }

    using UiFixture::add;
    using UiFixture::ui;
    using UiFixture::world;
    Canvas& below;
    Canvas& canvas;
    RectTransform* holder = nullptr;
    Image* target = nullptr;
    RectTransform* spare = nullptr;
};

struct Case {
    const char* change;
    std::function<void(KeptElements&)> apply;
    float alpha;      // the target's drawn alpha afterwards, 0 for not drawn
    std::string top;  // the topmost element hit at the centre
};

const Case kCases[] = {
    {"nothing", [](KeptElements&) {}, 1, "Target"},
    {"its parent deactivated", [](KeptElements& t) { t.holder->gameObject().setActive(false); }, 0,
     "Back"},
    {"deactivated, drawn, activated again",
     [](KeptElements& t) {
         t.holder->gameObject().setActive(false);
         t.ui.drawList();
         t.holder->gameObject().setActive(true);
     },
     1, "Target"},
    {"the graphic disabled", [](KeptElements& t) { t.target->setEnabled(false); }, 0, "Back"},
    {"a group's alpha lowered",
     [](KeptElements& t) {
         CanvasGroup& g = t.group();
         t.ui.drawList();
         g.setAlpha(0.5f);
     },
     0.5f, "Target"},
    {"a group stops blocking hits",
     [](KeptElements& t) {
         CanvasGroup& g = t.group();
         t.ui.drawList();
         g.setBlocksRaycasts(false);
     },
     1, "Back"},
    {"the graphic destroyed", [](KeptElements& t) { t.world.destroyImmediate(*t.target); }, 0,
     "Back"},
    {"its parent destroyed at the end of the frame",
     [](KeptElements& t) {
         t.world.destroy(t.holder->gameObject());
         t.world.step(1);
     },
     0, "Back"},
    {"moved to the canvas below",
     [](KeptElements& t) { t.target->transform().setParent(&t.below.transform()); }, 1, "Back"},
    {"moved below Back in its canvas",
     [](KeptElements& t) { t.holder->transform().setSiblingIndex(0); }, 1, "Back"},
    {"a graphic added over it", [](KeptElements& t) { t.add<Image>(*t.spare); }, 1, "Spare"},
    {"its canvas disabled", [](KeptElements& t) { t.canvas.setEnabled(false); }, 0, ""},
    {"its canvas's object deactivated",
     [](KeptElements& t) { t.canvas.gameObject().setActive(false); }, 0, ""},
    {"its canvas destroyed",
     [](KeptElements& t) { t.world.destroyImmediate(t.canvas.gameObject()); }, 0, ""},
    {"a copy made over it",
     [](KeptElements& t) {
         t.world.instantiate(t.target->gameObject(), &t.holder->transform()).setName("Copy");
     },
     1, "Copy"},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.change;
}

class TreeChanges : public KeptElements, public ::testing::WithParamInterface<Case> {};

TEST_P(TreeChanges, ShowInTheDrawListAndHitsAtOnce) {
    ASSERT_EQ(topAtCentre(), "Target");
    GetParam().apply(*this);
    EXPECT_FLOAT_EQ(targetAlpha(), GetParam().alpha);
    EXPECT_EQ(topAtCentre(), GetParam().top);
    frame();  // and it lasts
    EXPECT_FLOAT_EQ(targetAlpha(), GetParam().alpha);
    EXPECT_EQ(topAtCentre(), GetParam().top);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TreeChanges, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& each) {
                             std::string name;
                             for (const char* c = each.param.change; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// Moving the target between canvases both ways leaves each canvas drawing what it holds.
TEST_F(KeptElements, AnElementMovedAwayAndBackIsDrawnOnceByTheCanvasHoldingIt) {
    target->transform().setParent(&below.transform());
    ui.drawList();
    target->transform().setParent(&holder->transform());
    EXPECT_EQ(topAtCentre(), "Target");
    int drawn = 0;
    for (const auto& v : ui.drawList().vertices) drawn += v.color == kBlue;
    EXPECT_EQ(drawn, 4);  // one quad
}

// Raising the canvas below over the other changes no tree, only the order canvases draw in.
TEST_F(KeptElements, ACanvasGivenAnotherSortOrderDrawsInItsNewPlace) {
    constexpr Color kRed{1, 0, 0, 1};
    below.transform().children()[0]->gameObject().getComponent<Image>()->setColor(kRed);
    frame();
    auto firstVertexOf = [&](Color c) {
        const auto& vertices = ui.drawList().vertices;
        return std::find_if(vertices.begin(), vertices.end(),
                            [&](const auto& v) { return v.color == c; }) -
               vertices.begin();
    };
    EXPECT_LT(firstVertexOf(kRed), firstVertexOf(kBlue));
    below.setSortOrder(5);
    frame();
    EXPECT_LT(firstVertexOf(kBlue), firstVertexOf(kRed));
}

}  // namespace
