#pragma once
// Sizes its rectangle to its content along the chosen axes: a layout group's children, else a
// text's preferred size.
#include "platform/core/Component.h"

namespace platform::ui {

enum class FitMode { Unconstrained, PreferredSize };

class ContentFitter final : public Component {
  public:
    PLATFORM_TYPE()

    FitMode horizontalFit() const { return horizontal_; }
    FitMode verticalFit() const { return vertical_; }
    void setFit(FitMode horizontal, FitMode vertical);

    // Applies the fit now (the layout pass calls this children first).
    void fit();

    void onEnable() override;
    void onDisable() override;

  private:
    FitMode horizontal_ = FitMode::Unconstrained;
    FitMode vertical_ = FitMode::Unconstrained;
};

}  // namespace platform::ui

template <>
struct platform::EnumNames<platform::ui::FitMode> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 2> names{
        {{"Unconstrained", 0}, {"PreferredSize", 1}}};
};
