// The `vantorel` program: the game in a window, or headless for tests and automated play.
#include "platform/app/Host.h"

int main(int argc, char** argv) {
    auto parsed = platform::parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    platform::Host host(*parsed.options);
    return host.run();
}
