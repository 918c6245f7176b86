#include "platform/render/Window.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Screen.h"

namespace platform::render {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    int swapInterval = -1;  // as last set
    bool screenSaverOff = false;
    uint64_t framesShown = 0;
    std::chrono::steady_clock::time_point nextFrame{};  // when the next frame may start

    ~Impl() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        if (screenSaverOff) SDL_EnableScreenSaver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last SDL user shuts SDL down whole, which also frees what its D-Bus link holds.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

// One try at a window with a GL 3.3 core context; says why not in `failure`.
std::unique_ptr<Window::Impl> Window::tryOpen(const WindowOptions& options, std::string& failure) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = fmt::format("no display ({})", SDL_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!impl->window) {
        failure = fmt::format("cannot open a {} x {} window ({})", options.width, options.height,
                              SDL_GetError());
        return nullptr;
    }
    impl->gl = SDL_GL_CreateContext(impl->window);
    if (!impl->gl) {
        failure = fmt::format("no OpenGL 3.3 core context ({})", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->gl);
    return impl;
}

// Mesa's software rasteriser hands each pass out to a thread per core, and with a portrait
// window's few small passes the handing out costs more than the drawing: two threads hold 60
// frames a second at four fifths of the processor time of one per core. The environment's own
// choice stands; other drivers never read the variable.
constexpr const char* kSoftwareRasterThreads = "2";

// On X11, GL is reached through GLX unless the environment chose, and a display without GLX gets
// EGL. SDL's GLX path loads the driver twice (once to probe its extensions), some 25 ms of a
// start with a software driver, but with a software driver GLX hands each frame to the X server
// in shared memory where EGL writes it down the socket: a millisecond of every frame.
std::unique_ptr<Window> Window::open(const WindowOptions& options) {
    setenv("LP_NUM_THREADS", kSoftwareRasterThreads, /*overwrite=*/0);
    const bool chosen = SDL_GetHint(SDL_HINT_VIDEO_X11_FORCE_EGL) != nullptr;
    if (!chosen) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    std::string failure;
    auto impl = tryOpen(options, failure);
    if (!impl && !chosen) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        impl = tryOpen(options, failure);
    }
    if (!impl) {
        logf("Window: {}", failure);
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

IVec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return {w, h};
}

IVec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {w, h};
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
        return 60;
    return mode.refresh_rate;
}

bool Window::pollEvents(Input* input) {
    bool open = true;
    const IVec2 points = size(), pixels = drawableSize();
    std::optional<SdlInput> feed;
    if (input) {
        feed.emplace(*input);
        feed->setPixelScale(Vec2(pixels) / glm::max(Vec2(points), Vec2(1)), Vec2(pixels));
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            open = false;
        if (feed) feed->handle(e);
    }
    return open;
}

void Window::present(const Screen& screen) {
    const int interval = screen.vSyncCount > 0 ? 1 : 0;
    if (interval != impl_->swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        impl_->swapInterval = interval;
    }
    if (screen.neverSleep != impl_->screenSaverOff) {
        screen.neverSleep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        impl_->screenSaverOff = screen.neverSleep;
    }
    SDL_GL_SwapWindow(impl_->window);
    ++impl_->framesShown;
    if (screen.targetFrameRate <= 0) return;
    // A sleep to the due time wakes well within a millisecond on a desktop system; spinning for
    // an even pace would cost a core's time at every frame.
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / screen.targetFrameRate));
    const Clock::time_point now = Clock::now();
    if (impl_->nextFrame == Clock::time_point{} || now > impl_->nextFrame + period)
        impl_->nextFrame = now;
    std::this_thread::sleep_until(impl_->nextFrame);
    impl_->nextFrame += period;
}

uint64_t Window::framesShown() const {
    return impl_->framesShown;
}

void* Window::nativeHandle() const {
    return impl_->window;
}
void* Window::glContext() const {
    return impl_->gl;
}

}  // namespace platform::render
