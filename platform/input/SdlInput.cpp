/*
 * Translates SDL events one at a time, each into at most one entry in the queue of an Input. Mouse
 * positions are multiplied by the pixel scale and finger positions by the drawable size, so both
 * end up in drawable pixels. Both factors are 1 until setPixelScale is called, so it has to run
 * before positions mean anything.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include "platform/input/Input.h"

namespace platform {
namespace {

Key keyFromSdl(SDL_Keycode code) {
    // SDL numbers letters, digits and F1 to F12 in unbroken runs, as Key does, so an offset is
    // enough: SDLK_c is SDLK_a + 2 and gives Key::A + 2, which is Key::C.
    if (code >= SDLK_a && code <= SDLK_z) return Key(int(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return Key(int(Key::Num0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return Key(int(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        default:
            return Key::Unknown;
    }
}

}  // namespace

void SdlInput::mouse(Vec2 points, bool held) {
    // With a scale of 2, a click at (100, 50) is queued at (200, 100).
    input_.queuePointer(points * scale_, held);
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Key key = keyFromSdl(e.key.keysym.sym);
            // Auto-repeat and keys without a Key value are not queued, so false can also be the
            // answer to a keyboard event.
            if (key == Key::Unknown || e.key.repeat) return false;
            input_.queueKey(key, e.type == SDL_KEYDOWN);
            return true;
        }
        // The hold comes from the event's own button state, so it needs nothing remembered
        // between polls. SDL also reports the first touch as the mouse, which makes that
        // finger the pointer; its finger events still arrive as a touch below.
        case SDL_MOUSEMOTION:
            mouse({float(e.motion.x), float(e.motion.y)}, (e.motion.state & SDL_BUTTON_LMASK) != 0);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            mouse({float(e.button.x), float(e.button.y)}, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // On an 800 by 600 drawable, a finger at (0.5, 0.25) is queued at (400, 150).
            input_.queueTouch(int(e.tfinger.fingerId), Vec2(e.tfinger.x, e.tfinger.y) * drawable_,
                              e.type != SDL_FINGERUP);
            return true;
        default:
            return false;
    }
}

}  // namespace platform
