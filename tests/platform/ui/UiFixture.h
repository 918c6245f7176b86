#pragma once
// A world with input and the interface system on a 1080 x 1920 screen, and helpers to build
// rectangles and to press, move and release the pointer through Input, as a player would.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace uitest {

using namespace platform;
using namespace platform::ui;

inline void expectVec(Vec2 actual, Vec2 expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

class UiFixture : public ::testing::Test {
  protected:
    UiFixture()
        : input(world.addSubsystem(std::make_unique<Input>())),
          ui(world.addSubsystem(std::make_unique<UiSystem>())) {
        ui.setScreenSize({1080, 1920});
    }

    Canvas& makeCanvas(const char* name = "Canvas", int sortOrder = 0) {
        GameObject& o = world.createObject(name);
        auto& c = o.addComponent<Canvas>();
        c.setSortOrder(sortOrder);
        return c;
    }

    // A rectangle under `parent` with centred anchors and pivot at `position`.
    RectTransform& makeRect(Component& parent, const char* name, Vec2 position, Vec2 size) {
        GameObject& o = world.createObject(name, &parent.transform());
        auto& rt = o.addComponent<RectTransform>();
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(position);
        return rt;
    }

    template <class T>
    T& add(Component& on) {
        return on.gameObject().addComponent<T>();
    }

    void pointer(Vec2 position, bool held, int frames = 1) {
        input.queuePointer(position, held);
        world.step(frames);
    }
    // Screen pixels (top-left origin) of a canvas point given from the canvas centre, y up.
    static Vec2 screenAt(Vec2 fromCentre) { return {540 + fromCentre.x, 960 - fromCentre.y}; }

    World world;
    Input& input;
    UiSystem& ui;
};

}  // namespace uitest
