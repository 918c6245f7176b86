#pragma once
// The developer panel over Dear ImGui: F1 shows or hides frame time, quality level, time scale
// and object counts. It also serves immediate-mode debug buttons to whoever subscribes to
// onDraw, shown whether the panel is open or not:
//
//   DevPanel::of(world).onDraw.subscribe(*this, &Tools::drawDebug);
//   void Tools::drawDebug() { if (panel.button({10, 150, 50, 30}, "Grayscale")) toggle(); }
//
// Add it before the renderer, so that its triangles are ready when the renderer draws; it runs
// headless too (the null renderer draws nothing), so scripted taps press its buttons the same.
#include <memory>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/Subsystem.h"
#include "platform/render/UiDrawList.h"

namespace platform {
class World;
}

namespace platform::render {

class DevPanel final : public Subsystem {
  public:
    DevPanel();
    ~DevPanel() override;
    static DevPanel* find(World& world);

    bool visible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }

    // Raised once per frame while the debug interface is drawn.
    Event<> onDraw;
    // A button at a pixel rectangle (from the top-left); true in the frame it was clicked.
    // Only meaningful inside onDraw; elsewhere it logs and gives false.
    bool button(UiRect rect, std::string_view label);

    const UiDrawList& drawList() const { return list_; }
    void render(World& world) override;

  private:
    struct Impl;
    void startFrame();
    void drawPanel(World& world);
    void convertDrawData();
    std::unique_ptr<Impl> impl_;
    UiDrawList list_;
    bool visible_ = false;
    bool drawing_ = false;
    bool framed_ = false;  // the interface's frame of this render has started
};

}  // namespace platform::render
