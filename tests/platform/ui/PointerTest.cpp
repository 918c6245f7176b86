/*
 * Checks how pointer input finds its way to interface elements and how screen points map to
 * rectangles and back. A test places rectangles on one or more canvases, steps the world so that
 * they are laid out, and then raycasts or feeds in mouse and touch positions converted from canvas
 * units by screenAt. The notifications that arrive are written to a list in order, so a test
 * compares the whole sequence and notices an extra or missing one. Hover, press and drag state
 * carries over from one pointer call to the next, so the order of the calls within a test matters.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Slider.h"

using namespace uitest;

namespace {

// Writes down every notification it gets, with the pointer id.
class Recorder final : public Component,
                       public PointerEnterListener,
                       public PointerExitListener,
                       public PointerDownListener,
                       public PointerUpListener,
                       public PointerClickListener,
                       public BeginDragListener,
                       public DragListener,
                       public EndDragListener {
  public:
    PLATFORM_TYPE()
    std::vector<std::string> events;
    void onPointerEnter(const PointerEvent&) override { events.push_back("enter"); }
    void onPointerExit(const PointerEvent&) override { events.push_back("exit"); }
    void onPointerDown(const PointerEvent&) override { events.push_back("down"); }
    void onPointerUp(const PointerEvent&) override { events.push_back("up"); }
    void onPointerClick(const PointerEvent&) override { events.push_back("click"); }
    void onBeginDrag(const PointerEvent& e) override {
        events.push_back("begin");
        beginAt = e.position;
    }
    void onDrag(const PointerEvent&) override {
        // Consecutive drags collapse into one entry, so an expected list does not depend on how
        // many frames a drag lasts. back() needs a non-empty list, which holds because the begin
        // entry is written first.
        if (events.back() != "drag") events.push_back("drag");
    }
    void onEndDrag(const PointerEvent& e) override {
        events.push_back("end");
        droppedOn = e.over.get();
    }
    // Null before any drag has ended as well as after a release over nothing, so only the "end"
    // entry in the list tells the two apart.
    GameObject* droppedOn = nullptr;
    Vec2 beginAt{0, 0};
};

// The static is built on the first call, and later calls return the same object.
const TypeInfo& Recorder::type() {
    static const TypeInfo info = makeType<Recorder, Component>("PointerRecorder");
    return info;
}

using Events = std::vector<std::string>;

class Pointer : public UiFixture {
  protected:
    Pointer() : canvas(makeCanvas()) {}
    Image& image(Component& parent, const char* name, Vec2 at, Vec2 size) {
        return add<Image>(makeRect(parent, name, at, size));
    }
    // A 100 x 100 masked view on the panel's left edge, filled by the returned image.
    Image& maskedViewOnLeftEdge(RectTransform& panel) {
        RectTransform& viewport = makeRect(panel, "Viewport", {0, 0}, {100, 100});
        // Anchors and pivot all sit at the middle of the panel's left edge, so a change of the
        // panel's width moves the view without resizing it: for a centred panel 200 wide it spans
        // x -100 to 0, for one 600 wide -300 to -200.
        viewport.setAnchorMin({0, 0.5f});
        viewport.setAnchorMax({0, 0.5f});
        viewport.setPivot({0, 0.5f});
        add<RectMask>(viewport);
        Image& inside = image(viewport, "Inside", {0, 0}, {0, 0});
        // Anchors stretched over the whole parent with a zero size delta give the image exactly
        // the viewport's 100 x 100.
        inside.getComponent<RectTransform>()->setAnchorMin({0, 0});
        inside.getComponent<RectTransform>()->setAnchorMax({1, 1});
        return inside;
    }
    std::string topName(Vec2 screen) {
        // Hits come topmost first. No hit gives an empty name, which the tests compare with "".
        const auto hits = ui.raycast(world, screen);
        return hits.empty() ? "" : hits.front()->gameObject().name();
    }
    Canvas& canvas;
};

TEST_F(Pointer, RaycastIsTopmostFirstAndRespectsGroupsTargetsAndMasks) {
    image(canvas, "Back", {0, 0}, {400, 400});
    Image& front = image(canvas, "Front", {0, 0}, {200, 200});
    Canvas& overlay = makeCanvas("Overlay", 5);
    Image& popup = image(overlay, "Popup", {150, 0}, {100, 100});
    world.step(1);
    // Popup spans x 100 to 200 and Front ends at 100, so the right point lies in Back and Popup
    // only and the centre in Back and Front only.
    const Vec2 centre = screenAt({0, 0}), right = screenAt({150, 0});
    EXPECT_EQ(topName(centre), "Front");
    EXPECT_EQ(topName(right),
              "Popup");  // a higher sort order wins though it is further down the list
    EXPECT_EQ(ui.raycast(world, centre).size(), 2u);

    // No frame runs between these two changes and the raycasts after them, so both settings must
    // take effect without a new layout.
    auto& group = add<CanvasGroup>(popup);
    group.setBlocksRaycasts(false);
    EXPECT_EQ(topName(right), "Back");
    front.setRaycastTarget(false);
    EXPECT_EQ(topName(centre), "Back");

    // A masked child is neither hit nor drawn outside its mask.
    RectTransform& viewport = makeRect(canvas, "Viewport", {-300, 0}, {100, 100});
    add<RectMask>(viewport);
    // Inside spans x -450 to -150 but the mask only -350 to -250. At -390 the point is in Inside,
    // outside the mask and left of Back, which starts at -200, so nothing is hit.
    image(viewport, "Inside", {0, 0}, {300, 50});
    world.step(1);
    EXPECT_EQ(topName(screenAt({-300, 0})), "Inside");
    EXPECT_EQ(topName(screenAt({-390, 0})), "");
    EXPECT_EQ(topName(screenAt({-190, 0})), "Back");  // under the unmasked part of Inside
}

// The press is tested after the frame's layout: where the layout moved a masked view that
// frame, the view takes the press at its new place.
TEST_F(Pointer, APressInTheFrameAMaskMovesLandsAtItsNewPlace) {
    RectTransform& panel = makeRect(canvas, "Panel", {0, 0}, {200, 100});
    Image& inside = maskedViewOnLeftEdge(panel);
    auto& recorder = add<Recorder>(inside);
    world.step(1);
    panel.setSizeDelta({600, 100});  // the left edge goes from -100 to -300
    // The view was laid out at -100 to 0, so a press at -250 finds it only if the hit test uses
    // the positions of this frame's layout.
    pointer(screenAt({-250, 0}), true);
    EXPECT_EQ(recorder.events, (Events{"enter", "down"}));
}

// Only the masked canvas is walked again after that layout: the canvases drawn below and above
// it keep their elements and their place in the order.
TEST_F(Pointer, APressInTheFrameAMaskMovesStillLandsOnTheCanvasAbove) {
    Canvas& below = makeCanvas("Below", -1);
    // The press at -250 lies within all three images once the panel has grown: Under spans -450 to
    // -50, Inside -300 to -200 and Cover -260 to -240. Only the canvas order decides, and the two
    // losers must get no event at all.
    auto& under = add<Recorder>(image(below, "Under", {-250, 0}, {400, 400}));
    RectTransform& panel = makeRect(canvas, "Panel", {0, 0}, {200, 100});
    Image& inside = maskedViewOnLeftEdge(panel);
    auto& masked = add<Recorder>(inside);
    Canvas& above = makeCanvas("Above", 1);
    auto& cover = add<Recorder>(image(above, "Cover", {-250, 0}, {20, 20}));
    world.step(1);
    panel.setSizeDelta({600, 100});  // Inside now spans -300 to -200, under Cover
    pointer(screenAt({-250, 0}), true);
    EXPECT_EQ(cover.events, (Events{"enter", "down"}));
    EXPECT_EQ(masked.events, Events{});
    EXPECT_EQ(under.events, Events{});
}

TEST_F(Pointer, ScreenPointsMapToLocalPointsThroughTheCanvasScale) {
    // A 540 x 960 screen shows the 1080 x 1920 reference at half size.
    ui.setScreenSize({540, 960});
    RectTransform& r = makeRect(canvas, "Box", {100, 200}, {200, 100});
    // With the pivot in the lower-left corner, local coordinates start at that corner and the
    // quarter turn goes about it.
    r.setPivot({0, 0});
    r.transform().setLocalEulerAngles({0, 0, 90});
    world.step(1);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
    // Box local (x, y) turns to canvas (100 - y, 200 + x); canvas units are half pixels.
    const Vec2 local{30, 40};
    // The y term is subtracted because canvas y runs up and screen y down. Local (30, 40) is
    // canvas (60, 230), which gives screen (300, 365).
    const Vec2 screen{270 + (100 - 40) * 0.5f, 480 - (200 + 30) * 0.5f};
    expectVec(ui.screenToLocal(r, screen).value(), local);
    expectVec(ui.localToScreen(r, local).value(), screen);
    // The screen point of an object is its rectangle's centre, not its pivot: local (100, 50)
    // here, while the pivot is the corner (0, 0).
    expectVec(ui.screenPointOf(r.gameObject()).value(),
              ui.localToScreen(r, r.rect().center()).value());
}

TEST_F(Pointer, WorldSpaceCanvasesAreMappedAndHitThroughTheCamera) {
    Canvas& bars = makeCanvas("Bars");
    bars.setRenderMode(RenderMode::WorldSpace);
    bars.transform().setPosition({2, 1, 10});
    // At this scale the 200 x 50 bar measures 2 x 0.5 world units.
    bars.transform().setLocalScale({0.01f, 0.01f, 0.01f});
    Image& bar = image(bars, "Bar", {0, 0}, {200, 50});
    const Mat4 view = glm::lookAtLH(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    ui.setWorldCamera(glm::perspectiveLH_NO(glm::radians(60.0f), 1080.0f / 1920.0f, 0.1f, 100.0f) *
                      view);
    world.step(1);
    // (2, 1, 10) through a 60-degree lens: x = (1 + 1.7320508 / 0.5625 * 0.2) / 2 * 1080, and so
    // on.
    const Vec2 centre = ui.screenPointOf(bar.gameObject()).value();
    // For y, the height 1 at depth 10 gives (1 - 1.7320508 * 0.1) / 2 * 1920 = 793.7231.
    expectVec(centre, {872.5537f, 793.7231f}, 1e-2f);
    EXPECT_EQ(topName(centre), "Bar");
    RectTransform& r = *bar.rectTransform();
    expectVec(ui.screenToLocal(r, ui.localToScreen(r, {30, -10}).value()).value(), {30, -10},
              1e-2f);
    // The bar reaches 100 units either side of its centre, so local x 110 is just past its end.
    EXPECT_EQ(topName(ui.localToScreen(r, {110, 0}).value()), "");
}

TEST_F(Pointer, CanvasScaleBlendsWidthAndHeightMatch) {
    struct Case {
        Vec2 screen;
        float match, scale;
    };
    // Match 0 takes the width ratio, 540 / 1080 = 0.5, and match 1 the height ratio, 1920 / 1920 =
    // 1. Halfway is sqrt(0.5 * 1) = 0.7071, where a plain average would give 0.75. When both
    // ratios are 2, the match makes no difference.
    const Case cases[] = {
        {{1080, 1920}, 0.5f, 1}, {{540, 1920}, 0, 0.5f},
        {{540, 1920}, 1, 1},     {{540, 1920}, 0.5f, 0.70710678f},  // halfway in log space
        {{2160, 3840}, 0.3f, 2},
    };
    for (const Case& c : cases) {
        canvas.setMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas.scaleFactorFor(c.screen), c.scale, 1e-5f)
            << c.screen.x << " " << c.match;
    }
}

class DragSequence : public Pointer {
  protected:
    DragSequence() : item(image(canvas, "Item", {0, 0}, {200, 200})), rec(add<Recorder>(item)) {}
    // Must stay declared before rec: members are initialised in declaration order, and the
    // recorder is added to this image.
    Image& item;
    Recorder& rec;
};

TEST_F(DragSequence, ADragBeginsPastTheThresholdAndSendsNoClick) {
    pointer(screenAt({0, 0}), true);
    pointer(screenAt({4, 0}), true);  // under the threshold: still a press
    EXPECT_EQ(rec.events, (Events{"enter", "down"}));
    pointer(screenAt({30, 0}), true);
    pointer(screenAt({300, 0}), true);  // dragging goes on outside the item
    pointer(screenAt({300, 0}), false);
    // The exit falls between two drag entries because the item ends at x 100 and the pointer jumps
    // from 30 to 300. Up comes before end, and no click follows.
    EXPECT_EQ(rec.events, (Events{"enter", "down", "begin", "drag", "exit", "drag", "up", "end"}));
    // The begin event carries the position where the drag was recognised, not where the press
    // started.
    expectVec(rec.beginAt, screenAt({30, 0}));
    EXPECT_EQ(rec.droppedOn, nullptr);  // released over nothing
}

TEST_F(DragSequence, TheEndOfADragNamesWhatItWasDroppedOn) {
    Image& target = image(canvas, "Target", {400, 0}, {200, 200});
    pointer(screenAt({0, 0}), true);
    // This point is in the gap between the item, which ends at 100, and the target, which starts
    // at 300, so the drag crosses empty space before the drop.
    pointer(screenAt({200, 0}), true);
    pointer(screenAt({400, 0}), true);
    pointer(screenAt({400, 0}), false);
    EXPECT_EQ(rec.droppedOn, &target.gameObject());
}

TEST_F(DragSequence, PressAndReleaseInPlaceIsAClickButNotOutside) {
    pointer(screenAt({0, 0}), true);
    pointer(screenAt({5, 5}), false);
    EXPECT_EQ(rec.events, (Events{"enter", "down", "up", "click"}));
    // Clearing the list does not reset the hover: the pointer is still over the item, so the next
    // press starts with "down" and no second "enter".
    rec.events.clear();
    // Off the item: a drag listener still takes a drag, so leave within the threshold.
    image(canvas, "Elsewhere", {0, 300}, {100, 100});
    pointer(screenAt({0, 95}), true);
    pointer(screenAt({0, 95}), true);
    item.rectTransform()->setSizeDelta({200, 100});  // the item shrinks away from the finger
    pointer(screenAt({0, 95}), false, 2);
    // The item now reaches only y 50, so the still pointer at 95 has left it. The pressed item
    // still gets its up, but no click, since the release is not over it.
    EXPECT_EQ(rec.events, (Events{"down", "exit", "up"}));
    EXPECT_FALSE(ui.isPointerOverInterface());
}

// Before the first motion or press the mouse is nowhere, not at the top-left corner; a touch
// that lifted leaves no pointer over the interface either.
TEST_F(Pointer, AMouseNeverReportedHoversNothing) {
    // Centred on the canvas's top-left corner, so a mouse position defaulting to (0, 0) would
    // hover it and show up as an "enter".
    auto& corner = add<Recorder>(image(canvas, "Corner", {-540, 960}, {200, 200}));
    auto& middle = add<Recorder>(image(canvas, "Middle", {0, 0}, {200, 200}));
    world.step(2);
    EXPECT_EQ(corner.events, Events{});
    EXPECT_FALSE(ui.isPointerOverInterface());
    input.queueTouch(1, screenAt({0, 0}), true);
    world.step(1);
    input.queueTouch(1, screenAt({0, 0}), false);
    world.step(2);
    // A lifted touch leaves the element, so an exit is sent before up, yet the click still
    // follows. A mouse released in place gets no exit.
    EXPECT_EQ(middle.events, (Events{"enter", "down", "exit", "up", "click"}));
    EXPECT_FALSE(ui.isPointerOverInterface());
    EXPECT_EQ(corner.events, Events{});
    pointer({10, 10}, false);
    EXPECT_EQ(corner.events, Events{"enter"});
    EXPECT_TRUE(ui.isPointerOverInterface());
}

TEST_F(DragSequence, ASecondTouchClicksAButtonWhileTheFirstDrags) {
    Image& buttonImage = image(canvas, "Button", {0, -500}, {200, 100});
    auto& button = add<Button>(buttonImage);
    int clicks = 0;
    button.onClick.subscribe([&] { ++clicks; });
    input.queueTouch(1, screenAt({0, 0}), true);
    world.step(1);
    input.queueTouch(1, screenAt({50, 0}), true);
    world.step(1);
    input.queueTouch(2, screenAt({0, -500}), true);
    world.step(1);
    input.queueTouch(2, screenAt({0, -500}), false);
    world.step(2);
    EXPECT_EQ(clicks, 1);
    // The second touch leaves no mark here, and its release does not end the first touch's drag:
    // each touch id keeps its own press and drag.
    EXPECT_EQ(rec.events, (Events{"enter", "down", "begin", "drag"}));
    input.queueTouch(1, screenAt({60, 0}), false);
    world.step(2);
    EXPECT_EQ(rec.events.back(), "end");
}

TEST_F(Pointer, ButtonClicksOnlyWhenInteractableAndRunsItsBoundCalls) {
    Image& face = image(canvas, "Button", {0, 0}, {200, 100});
    auto& button = add<Button>(face);
    RectTransform& track = makeRect(canvas, "Track", {0, 400}, {300, 20});
    auto& slider = add<Slider>(track);
    slider.setRange(0, 10);
    // The bound call sets 7.5, which lies inside the slider's range of 0 to 10 and so arrives
    // unclamped. The track is at y 400, away from the taps, so only this call can move the value.
    button.boundCalls().push_back({Ref<Component>(&slider), "SetValue", Json::array({7.5})});
    int clicks = 0;
    button.onClick.subscribe([&] { ++clicks; });
    world.step(1);

    auto tap = [&] {
        pointer(screenAt({0, 0}), true);
        pointer(screenAt({0, 0}), false);
    };
    tap();
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(slider.value(), 7.5f);
    EXPECT_EQ(face.tint(), (Color{1, 1, 1, 1}));

    add<CanvasGroup>(face).setInteractable(false);
    tap();
    EXPECT_EQ(clicks, 1);

    LogCapture log;
    face.gameObject().getComponent<CanvasGroup>()->setInteractable(true);
    // The working call stays in the list ahead of this one. The unknown method is only logged, and
    // the click still reaches the subscriber.
    button.boundCalls().push_back({Ref<Component>(&slider), "Explode", Json::array()});
    tap();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(log.contains("Slider has no method Explode"));
}

TEST_F(Pointer, SliderFollowsThePointerAlongItsTrack) {
    RectTransform& track = makeRect(canvas, "Track", {0, 0}, {400, 40});
    RectTransform& fill = makeRect(track, "Fill", {0, 0}, {0, 0});
    auto& slider = add<Slider>(track);
    add<Image>(track);
    slider.setRange(0, 100);
    slider.setFillRect(&fill);
    world.step(1);
    // The track spans x -200 to 200, so 100 is (100 + 200) / 400 = 0.75 of the range.
    pointer(screenAt({100, 0}), true);  // three quarters along
    EXPECT_NEAR(slider.value(), 75, 1e-3f);
    // The press is handled after its frame's layout, so the fill needs one more frame to take its
    // new width, 0.75 * 400 = 300.
    world.step(1);
    EXPECT_NEAR(fill.size().x, 300, 1e-3f);
    pointer(screenAt({900, 0}), true, 2);  // past the end: clamped
    EXPECT_FLOAT_EQ(slider.value(), 100);
    pointer(screenAt({900, 0}), false);
}

}  // namespace
