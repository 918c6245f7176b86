/*
 * Feeds UI components settings they cannot use, and the font loader a path with no file, then
 * checks both the logged message and what is left behind. The settings run from one table: each
 * row pairs the expected log text with a lambda that makes the bad call and tests the value kept.
 * The loop opens a new log capture before it runs each lambda, so a row is matched against its own
 * messages.
 */
#include <functional>

#include "UiFixture.h"
#include "platform/core/Log.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SdfFont.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchJoystick.h"

using namespace uitest;

namespace {

// Out-of-range settings are logged with the object's path and replaced by a safe value.
class BadInput : public UiFixture {
  protected:
    // box is created under canvas, so canvas has to stay declared first. The names given here make
    // up the /Canvas/Box path in the expected lines.
    BadInput() : canvas(makeCanvas()), box(makeRect(canvas, "Box", {0, 0}, {100, 100})) {}
    Canvas& canvas;
    RectTransform& box;
};

TEST_F(BadInput, SettingsOutOfRangeAreLoggedAndMadeSafe) {
    struct Case {
        const char* line;
        std::function<bool()> applyAndCheck;  // true when the value kept is safe
    };
    const Case cases[] = {
        {"Text /Canvas/Box: font size -3 must be positive",
         [&] {
             auto& t = add<Text>(box);
             t.setFontSize(-3);
             return t.fontSize() > 0;
         }},
        {"TouchJoystick /Canvas/Box: radius 0 must be positive",
         [&] {
             auto& j = add<TouchJoystick>(box);
             j.setRadius(0);
             return j.radius() > 0;
         }},
        {"ScrollView /Canvas/Box: deceleration rate 3 outside 0..1",
         [&] {
             auto& s = add<ScrollView>(box);
             s.setDecelerationRate(3);
             // Clamped to the nearer bound, so 3 becomes 1.
             return s.decelerationRate() == 1;
         }},
        {"Slider /Canvas/Box: range 5..1 is reversed",
         [&] {
             auto& s = add<Slider>(box);
             s.setRange(5, 1);
             // The ends are swapped rather than rejected.
             return s.minValue() == 1 && s.maxValue() == 5;
         }},
        {"GridLayout /Canvas/Box: constraint count 0 must be at least 1",
         [&] {
             auto& g = add<GridLayout>(box);
             g.setConstraint(GridConstraint::FixedRowCount, 0);
             return g.constraintCount() == 1;
         }},
        {"Canvas /Canvas: reference resolution must be positive",
         [&] {
             canvas.setReferenceResolution({0, 100});
             // One bad component replaces the whole resolution; the valid 100 is not kept.
             return canvas.referenceResolution() == Vec2(1080, 1920);
         }},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_TRUE(c.applyAndCheck()) << c.line;
        EXPECT_TRUE(log.contains(c.line))
            << (log.lines().empty() ? "(no line)" : log.lines().front());
    }
}

TEST(BadFont, AMissingFontFileIsLoggedAndGivesNoFont) {
    LogCapture log;
    // A failed load returns null instead of throwing, so callers have to check the result.
    EXPECT_EQ(SdfFont::load("/nonexistent/Font.ttf"), nullptr);
    EXPECT_TRUE(log.contains("Font /nonexistent/Font.ttf: missing or not a TrueType font"));
}

}  // namespace
