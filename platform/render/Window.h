#pragma once
// The desktop window over SDL2 with its OpenGL 3.3 core context: portrait by default, resizable,
// high-DPI aware. It turns SDL events into engine input, keeps the screen awake and paces frames.
//
//   auto window = Window::open({});  // null (logged) when no display can be opened
//   while (window->pollEvents(&input)) {
//       world.frame(dt);
//       window->present(Screen::of(world));
//   }
// The window must outlive the GL renderer made on it (its context holds the renderer's objects).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace platform {
class Input;
}

namespace platform::render {

struct Screen;

struct WindowOptions {
    std::string title = "Vantorel";
    int width = 540;  // in screen points; the drawable may have more pixels on high-DPI screens
    int height = 1170;
    bool resizable = true;
    bool hidden = false;  // an off-screen window, for tests
};

class Window {
  public:
    static std::unique_ptr<Window> open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    IVec2 size() const;          // points
    IVec2 drawableSize() const;  // pixels
    int refreshRate() const;     // Hz of the display the window is on; 60 when unknown

    // Feeds SDL's pending events to `input` (may be null); false once closing was asked for.
    bool pollEvents(Input* input);

    // Shows the drawn frame, then waits as the screen's frame-rate target asks.
    void present(const Screen& screen);
    uint64_t framesShown() const;  // calls of present() so far

    void* nativeHandle() const;  // SDL_Window*
    void* glContext() const;     // SDL_GLContext

  private:
    struct Impl;
    static std::unique_ptr<Impl> tryOpen(const WindowOptions& options, std::string& failure);
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::render
