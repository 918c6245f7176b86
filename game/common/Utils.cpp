/*
 * Maps numbers and angles, draws random values from the engine's global generator, and changes
 * layers, time scale and particles in the running game. The calls are mostly independent of each
 * other. ChangeTimeScale keeps its tween in a static handle so that the next call can stop it, and
 * IsPointerOnUI passes the raycast hits to the layer check.
 */
#include "game/common/Utils.h"

#include <cmath>

#include "game/common/AnimatorExtensions.h"
#include "game/weapons/LayerList.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace Vantorel {

using platform::Random;
using platform::Vec3;

// Linear and unclamped: mapping 0..10 to 0..100 sends 5 to 50 and 15 to 150. The two input ends
// must differ, since their distance is the divisor.
float Utils::ReMap(float value, float inputFrom, float inputTo, float outputFrom, float outputTo) {
    return (value - inputFrom) / (inputTo - inputFrom) * (outputTo - outputFrom) + outputFrom;
}

// Near the 0/360 seam the value and limits move to signed degrees so that they compare in order.
// With limits 300 and 60, a value of 350 becomes -10 between -60 and 60, and returns as 350; 80 is
// cut to 60.
float Utils::ClampAngle(float value, float minAngle, float maxAngle) {
    if (value < 90 || value > 270) {
        if (value > 180) value -= 360;
        if (minAngle > 180) minAngle -= 360;
        if (maxAngle > 180) maxAngle -= 360;
    }
    float result = value < minAngle ? minAngle : value > maxAngle ? maxAngle : value;
    if (result < 0) result += 360;
    return result;
}

// Gives signed angles in place of 0..360. While the object is upright, a pitch of 350 reads as
// -10; once its up axis points down, a pitch of 80 reads as 100 and 280 as -100. Yaw and roll just
// fold at 180, so 270 becomes -90.
Vec3 Utils::GetInspectorAngleValue(const platform::GameObject& obj) {
    const Vec3 e = obj.transform().eulerAngles();
    const float up = glm::dot(obj.transform().up(), Vec3(0, 1, 0));
    float x = e.x;
    if (up >= 0 && e.x >= 270 && e.x <= 360) x = e.x - 360;
    if (up < 0 && ((e.x >= 0 && e.x <= 90) || (e.x >= 270 && e.x <= 360))) x = 180 - e.x;
    auto fold = [](float v) { return v > 180 ? v - 360 : v; };
    return {x, fold(e.y), fold(e.z)};
}

bool Utils::IsInRange(float a, float b, float range) {
    return std::abs(a - b) <= range;
}

// The draw runs to 101 so that 100 fails about once in a hundred.
bool Utils::HasPercentChance(float percentChance) {
    // The draw starts at 1, so a chance below 1 never passes.
    return Random::range(1.0f, 101.0f) <= percentChance;
}

// Two independent draws in degrees become sines on x and z, each within -1..1, with y left at 0.
// The result is an offset, not a set of angles.
Vec3 Utils::AddNoiseOnAngle(float min, float max) {
    const float a = Random::range(min, max);
    const float b = Random::range(min, max);
    const auto rad = [](float deg) { return double(deg) * 2.0 * 3.14159265358979323846 / 360.0; };
    return {float(std::sin(rad(a))), 0, float(std::sin(rad(b)))};
}

std::string Utils::ReplaceFirstOccurance(std::string_view text, std::string_view search,
                                         std::string_view replace) {
    // An empty search would match at position 0 and put the replacement in front, so it counts as
    // not found and the text comes back unchanged.
    const size_t at = search.empty() ? std::string_view::npos : text.find(search);
    if (at == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, at));
    out += replace;
    out += text.substr(at + search.size());
    return out;
}

std::string Utils::GenerateRandomAlphaNumericString(int length) {
    static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    // A length of zero or less skips the loop and gives an empty string.
    for (int i = 0; i < length; ++i)
        out += kAlphabet[size_t(Random::range(0, int(kAlphabet.size())))];
    return out;
}

int Utils::GetRandomNumberWithSeed(int seed, int minValue, int maxValue) {
    // Seeding overwrites the global generator, so its state is saved first and put back after the
    // draw; otherwise later draws elsewhere would repeat from this seed.
    const Random::State saved = Random::state();
    Random::initState(seed);
    const int drawn = Random::range(minValue, maxValue);
    Random::setState(saved);
    return drawn;
}

// A layer mask names layers by bits; the object takes the one layer the mask holds. A mask
// with no bit or several names no single layer, so nothing changes and a line says why.
void Utils::ChangeLayerRecursively(platform::GameObject* obj, platform::LayerMask targetLayer) {
    if (!obj) return;
    const uint32_t bits = targetLayer.bits;
    // Clearing the lowest set bit leaves zero for a single layer: 8 & 7 is 0, while 10 & 9 is 8.
    // Zero needs its own test, because it would pass this one and the bit count below is undefined
    // for it.
    if (bits == 0 || (bits & (bits - 1)) != 0) {
        platform::logf("ChangeLayerRecursively: mask {} of {} names no single layer", bits,
                       obj->name());
        return;
    }
    // The position of the single bit is the layer index: mask 256 gives layer 8.
    const int layer = __builtin_ctz(bits);
    obj->visit(true, [layer](const platform::GameObject& o) {
        const_cast<platform::GameObject&>(o).setLayer(layer);
        return true;
    });
}

}  // namespace Vantorel

namespace Vantorel {

// One time-scale tween at a time: a new one starts from the scale the last one reached.
void Utils::ChangeTimeScale(float targetTimeScale, float duration, float delay) {
    platform::World& world = platform::World::current();
    // Read at the call, not after the delay, so a scale set by other code while the delay runs
    // does not change the starting value.
    const float from = world.time().timeScale;
    _timeScaleTween.kill(false);
    _timeScaleTween = platform::tween::floatTween(from, targetTimeScale, duration,
                                                  [](float v) {
                                                      platform::Time& t =
                                                          platform::World::current().time();
                                                      t.timeScale = v;
                                                      // The physics step shrinks with the scale, so the
                                                      // number of steps per real second stays at 50: scale
                                                      // 0.5 gives a step of 0.01.
                                                      t.fixedDeltaTime = v * 0.02f;
                                                  })
                          .setDelay(delay)
                          .setEase(platform::tween::Ease::Linear)
                          .setUnscaled(true);
}

}  // namespace Vantorel

namespace Vantorel {

// Turning off stops emission only: the objects stay active and live particles finish.
void Utils::ToggleParticleSystem(
    const std::vector<platform::render::ParticleSystem*>& particlesArray, bool state) {
    for (platform::render::ParticleSystem* p : particlesArray) {
        if (!p) continue;
        // Activation happens only when turning on, and before emission is enabled.
        if (state) p->gameObject().setActive(true);
        p->setEmissionEnabled(state);
    }
}

void Utils::StartAnimationFromRandomFrame(platform::anim::AnimationController& animator,
                                          const std::string& clipName, int layerIndex) {
    AnimatorExtensions::StartAnimationFromRandomFrame(animator, clipName, layerIndex);
}

bool Utils::IsPointerOnUI() {
    return IsPointerOverUIElement(GetEventSystemRaycastResults());
}

std::vector<platform::GameObject*> Utils::GetEventSystemRaycastResults() {
    std::vector<platform::GameObject*> hits;
    platform::World& world = platform::World::current();
    auto* ui = platform::ui::UiSystem::current();
    auto* input = world.service<platform::Input>();
    // With no interface system or input service the list stays empty, so IsPointerOnUI answers
    // false.
    if (!ui || !input) return hits;
    for (platform::ui::Graphic* g : ui->raycast(world, input->pointerPosition()))
        hits.push_back(&g->gameObject());
    return hits;
}

bool Utils::IsPointerOverUIElement(
    const std::vector<platform::GameObject*>& eventSystemRaysastResults) {
    const int uiLayer = platform::Layers::nameToLayer(LayerList::UI);
    // Null entries are skipped, and one hit on the layer is enough wherever it stands in the list.
    for (const platform::GameObject* o : eventSystemRaysastResults)
        if (o && o->layer() == uiLayer) return true;
    return false;
}

}  // namespace Vantorel
