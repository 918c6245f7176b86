#pragma once
// Stateless helpers the rest of the game calls: number mapping, angles, random draws on the
// engine's global generator (and a seeded draw that leaves it untouched), strings, layers.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/anim/AnimationController.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tween.h"

namespace Vantorel {

class Utils {
public:
    static float ReMap(float value, float inputFrom, float inputTo, float outputFrom, float outputTo);
    static float ClampAngle(float value, float minAngle, float maxAngle);
    static platform::Vec3 GetInspectorAngleValue(const platform::GameObject& obj);
    static bool IsInRange(float a, float b, float range);
    static bool HasPercentChance(float percentChance);
    static platform::Vec3 AddNoiseOnAngle(float min, float max);
    static std::string ReplaceFirstOccurance(std::string_view text, std::string_view search, std::string_view replace);
    static std::string GenerateRandomAlphaNumericString(int length);
    static int GetRandomNumberWithSeed(int seed, int minValue, int maxValue);
    static void ChangeLayerRecursively(platform::GameObject* obj, platform::LayerMask targetLayer);
    // Tweens the engine time scale (and the physics step with it) in real time.
    static void ChangeTimeScale(float targetTimeScale, float duration, float delay);
    static void ToggleParticleSystem(const std::vector<platform::render::ParticleSystem*>& particlesArray, bool state);
    static void StartAnimationFromRandomFrame(platform::anim::AnimationController& animator, const std::string& clipName,
                                              int layerIndex);
    // Whether the pointer is over an interface element on the layer named "UI".
    static bool IsPointerOnUI();
    static std::vector<platform::GameObject*> GetEventSystemRaycastResults();
    static bool IsPointerOverUIElement(const std::vector<platform::GameObject*>& eventSystemRaysastResults);

private:
    inline static platform::tween::Tween _timeScaleTween;
};

}  // namespace Vantorel
