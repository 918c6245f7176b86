/*
 * Fills the shared TypeRegistry with the interface components, layouts and sprite sheet type in
 * one call, which has to come before any data that names one of them is loaded.
 */
#include "platform/ui/UiTypes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentFitter.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchJoystick.h"

namespace platform::ui {

// A new interface type needs its header included above and its own add line here, since nothing in
// this function finds types by itself.
void registerUiTypes() {
    TypeRegistry::add<RectTransform>();
    TypeRegistry::add<Canvas>();
    TypeRegistry::add<CanvasGroup>();
    TypeRegistry::add<RectMask>();
    TypeRegistry::add<Image>();
    TypeRegistry::add<Text>();
    TypeRegistry::add<Button>();
    TypeRegistry::add<Slider>();
    TypeRegistry::add<ScrollView>();
    TypeRegistry::add<HorizontalLayout>();
    TypeRegistry::add<VerticalLayout>();
    TypeRegistry::add<GridLayout>();
    TypeRegistry::add<ContentFitter>();
    TypeRegistry::add<TouchJoystick>();
    TypeRegistry::add<SpriteSheet>();
}

}  // namespace platform::ui
