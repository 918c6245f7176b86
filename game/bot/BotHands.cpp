/*
 * Turns taps, drags and pauses into a queue of steps, one per frame, which play hands to the input
 * queue from the front. A gesture added while another is under way lines up behind it, so the
 * order of calls is the order on screen. The static helpers read laid-out rectangles and give the
 * points that gestures aim at.
 */
#include "game/bot/BotHands.h"

#include "game/inventory/InventorySystem.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace Vantorel {

using platform::InputEvent;
using platform::Vec2;

namespace {

InputEvent pointer(Vec2 at, bool held) {
    return {.kind = InputEvent::Kind::Pointer, .position = at, .down = held};
}

}  // namespace

void BotHands::play(platform::Input& input) {
    if (_steps.empty()) return;
    // An empty step queues nothing but is still popped, which is how a wait uses up its frames.
    if (_steps.front()) input.queue(*_steps.front());
    _steps.pop_front();
}

void BotHands::tap(Vec2 at) {
    _steps.push_back(pointer(at, true));
    _steps.push_back(pointer(at, false));
}

void BotHands::drag(Vec2 from, Vec2 to, int frames, int holdFrames) {
    _steps.push_back(pointer(from, true));
    // Starts at 1 because the press already covers `from`: with 4 frames the moves land at 1/4,
    // 2/4, 3/4 and exactly `to`. With 0 frames the loop, and so the division, is skipped.
    for (int i = 1; i <= frames; ++i)
        _steps.push_back(pointer(glm::mix(from, to, float(i) / float(frames)), true));
    for (int i = 0; i < holdFrames; ++i) _steps.push_back(pointer(to, true));
    _steps.push_back(pointer(to, false));
}

void BotHands::wait(int frames) {
    for (int i = 0; i < frames; ++i) _steps.emplace_back();
}

std::optional<platform::Vec4> BotHands::rectOf(platform::GameObject& object) {
    const auto* ui = platform::ui::UiSystem::current();
    return ui ? ui->screenRectOf(object) : std::nullopt;
}

std::optional<Vec2> BotHands::centreOf(platform::GameObject& object) {
    const auto rect = rectOf(object);
    if (!rect) return std::nullopt;
    return Vec2(rect->x + rect->z / 2, rect->y + rect->w / 2);
}

// Screen y grows downwards, grid rows upwards from the container's lower edge.
std::optional<Vec2> BotHands::cellOnScreen(const InventorySystem& inventory, platform::IVec2 cell) {
    platform::ui::RectTransform* container = inventory.GetItemContainer();
    const auto rect = container ? rectOf(container->gameObject()) : std::nullopt;
    if (!rect || inventory.inventoryWidth <= 0) return std::nullopt;
    // Cells are taken as square, sized from the width alone. A rectangle at (100, 200), 300 wide
    // and 400 high with 3 columns, gives size 100 and puts cell (0, 0) at (150, 550).
    const float size = rect->z / float(inventory.inventoryWidth);
    return Vec2(rect->x + (float(cell.x) + 0.5f) * size,
                rect->y + rect->w - (float(cell.y) + 0.5f) * size);
}

}  // namespace Vantorel
