#pragma once
// What the game knows of the display and asks of it: the output size in pixels, the refresh
// rate, the frame-rate target, the vertical-sync count and whether the screen may sleep. One per
// world; the renderer keeps the size and refresh rate current, the window reads the requests.
namespace platform {
class World;
}

namespace platform::render {

struct Screen {
    int width = 540;
    int height = 1170;
    int refreshRate = 60;
    int targetFrameRate = -1;  // -1: as fast as vertical sync allows
    int vSyncCount = 1;        // 0: off; otherwise wait for that many refreshes
    bool neverSleep = true;

    // The current world's screen, made on first use.
    static Screen& current();
    static Screen& of(World& world);
};

}  // namespace platform::render
