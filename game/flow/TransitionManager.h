#pragma once
// The full-screen cover: it comes up before a scene is replaced and goes away when the new one
// has started, fading or zooming.
#include <functional>

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace Vantorel {

enum class TransitionType { Fade = 0, Zoom = 1 };

class TransitionManager final : public platform::Component {
public:
    PLATFORM_TYPE()

    void StopTransition(float duration, std::function<void()> callback);
    void StartTransition(float duration, std::function<void()> callback);

private:
    platform::tween::Tween cover(float to, float duration);

    TransitionType _type = TransitionType::Fade;
    platform::Ref<platform::GameObject> _transitionPanel;
    platform::Ref<platform::ui::Image> _transitionImage;
};

}  // namespace Vantorel

template <>
struct platform::EnumNames<Vantorel::TransitionType> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 2> names{{{"Fade", 0}, {"Zoom", 1}}};
};
