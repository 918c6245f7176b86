#include "UiFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchJoystick.h"

using namespace uitest;

namespace {

// A 400 x 300 viewport at the screen centre with a 1000 x 900 content, both pivoted at the
// lower-left, the content starting at the viewport's lower-left corner.
class Scrolling : public UiFixture {
  protected:
    Scrolling()
        : canvas(makeCanvas()),
          view(makeRect(canvas, "View", {0, 0}, {400, 300})),
          content(makeRect(view, "Content", {0, 0}, {1000, 900})),
          scroll(add<ScrollView>(view)) {
        add<Image>(view);
        add<RectMask>(view);
        content.setAnchorMin({0, 0});
        content.setAnchorMax({0, 0});
        content.setPivot({0, 0});
        content.setAnchoredPosition({0, 0});
        scroll.setContent(&content);
        world.step(1);
    }
    Vec2 contentMin() const {
        return view.worldToLocal(content.worldCorners()[0]) - view.rect().min;
    }
    Canvas& canvas;
    RectTransform& view;
    RectTransform& content;
    ScrollView& scroll;
};

TEST_F(Scrolling, NormalisedPositionMapsTheContentRange) {
    expectVec(scroll.normalizedPosition(), {0, 0});
    scroll.setNormalizedPosition({0.5f, 1});
    expectVec(contentMin(), {-300, -600});
    expectVec(scroll.normalizedPosition(), {0.5f, 1});
    scroll.setNormalizedPosition({2, -1});  // clamped
    expectVec(scroll.normalizedPosition(), {1, 0});
    // With the content narrower than the view there is nothing to scroll.
    content.setSizeDelta({300, 900});
    scroll.setHorizontalNormalizedPosition(0.7f);
    EXPECT_FLOAT_EQ(scroll.normalizedPosition().x, 0);
}

TEST_F(Scrolling, DraggingMovesTheContentAndInertiaCoastsToAStop) {
    scroll.setAxes(true, false);
    const Vec2 start = screenAt({0, 0});
    pointer(start, true);
    for (int i = 1; i <= 5; ++i) pointer(start - Vec2(40.0f * float(i), 20.0f * float(i)), true);
    // 200 left, past the 10-pixel threshold at the first move: the drag starts there.
    const float draggedTo = contentMin().x;
    EXPECT_NEAR(draggedTo, -160, 1e-3f);
    EXPECT_EQ(contentMin().y, 0);  // the vertical axis is off
    pointer(start - Vec2(200, 100), false);
    EXPECT_LT(scroll.velocity().x, 0);
    world.step(30);
    const float coasted = contentMin().x;
    EXPECT_LT(coasted, draggedTo);
    world.step(600);
    // It either stopped on its own or at the end of the content, never past it.
    EXPECT_GE(contentMin().x, -600.0f - 1e-3f);
    EXPECT_EQ(scroll.velocity(), Vec2(0, 0));
}

// Dragged, then held still before the lift: the content stays where the finger left it, as the
// bar a person scrolls to a button and then lets go of.
TEST_F(Scrolling, AFingerHeldStillBeforeTheLiftLeavesTheContentThere) {
    scroll.setAxes(true, false);
    pointer(screenAt({0, 0}), true);
    pointer(screenAt({-60, 0}), true);
    pointer(screenAt({-120, 0}), true);
    pointer(screenAt({-120, 0}), true, 10);
    const float heldAt = contentMin().x;
    pointer(screenAt({-120, 0}), false);
    world.step(60);
    EXPECT_NEAR(contentMin().x, heldAt, 1.0f) << "a pause before the lift does not fling";
}

TEST_F(Scrolling, ATapStopsCoasting) {
    scroll.setAxes(true, false);
    pointer(screenAt({0, 0}), true);
    pointer(screenAt({-60, 0}), true);
    pointer(screenAt({-120, 0}), true);
    pointer(screenAt({-120, 0}), false);
    ASSERT_NE(scroll.velocity(), Vec2(0, 0));
    pointer(screenAt({0, 0}), true);
    EXPECT_EQ(scroll.velocity(), Vec2(0, 0));
}

// The joystick zone covers the lower half of the screen; base and knob are centred rectangles.
class Joystick : public UiFixture {
  protected:
    Joystick() : canvas(makeCanvas()), zone(makeRect(canvas, "Zone", {0, -480}, {1080, 960})) {
        add<Image>(zone).setColor({1, 1, 1, 0});
        RectTransform& base = makeRect(zone, "Base", {0, 0}, {240, 240});
        RectTransform& knob = makeRect(base, "Knob", {0, 0}, {100, 100});
        stick = &add<TouchJoystick>(zone);
        stick->setRadius(120);
        stick->setParts(&base, &knob);
        world.step(1);
        this->base = &base;
        this->knob = &knob;
    }
    Canvas& canvas;
    RectTransform& zone;
    TouchJoystick* stick;
    RectTransform* base;
    RectTransform* knob;
};

TEST_F(Joystick, TheBaseAppearsUnderTheFingerAndTheKnobIsClamped) {
    EXPECT_FALSE(base->gameObject().activeSelf());
    const Vec2 down = screenAt({-200, -600});
    pointer(down, true);
    EXPECT_TRUE(base->gameObject().activeSelf());
    expectVec(ui.screenPointOf(base->gameObject()).value(), down);
    struct Case {
        Vec2 move;  // screen pixels from the press, y down
        Vec2 direction;
    };
    const Case cases[] = {
        {{60, 0}, {0.5f, 0}},
        {{0, -60}, {0, 0.5f}},  // up the screen is +y
        {{300, 0}, {1, 0}},     // past the radius: length 1
        {{-300, 400}, {-0.6f, -0.8f}},
    };
    for (const Case& c : cases) {
        pointer(down + c.move, true);
        expectVec(stick->direction(), c.direction);
        EXPECT_LE(glm::length(stick->direction()), 1.0f + 1e-6f);
        EXPECT_LE(glm::length(knob->anchoredPosition()), 120.0f + 1e-3f);
    }
    pointer(down, false);
    EXPECT_EQ(stick->direction(), Vec2(0, 0));
    EXPECT_FALSE(base->gameObject().activeSelf());
}

TEST_F(Joystick, ScriptWinsThenFingerThenKeys) {
    input.queueKey(Key::W, true);
    input.queueKey(Key::D, true);
    world.step(1);
    expectVec(stick->direction(), {0.70710678f, 0.70710678f});
    pointer(screenAt({0, -500}), true);
    pointer(screenAt({-60, -500}), true);
    expectVec(stick->direction(), {-0.5f, 0});
    input.setScriptedJoystick(Vec2(0, -3));
    expectVec(stick->direction(), {0, -1});
    input.setScriptedJoystick(std::nullopt);
    // Hidden with its object: no direction, and the finger's drag is forgotten.
    zone.gameObject().setActive(false);
    EXPECT_EQ(stick->direction(), Vec2(0, 0));
    zone.gameObject().setActive(true);
    expectVec(stick->direction(), {0.70710678f, 0.70710678f});
}

}  // namespace
