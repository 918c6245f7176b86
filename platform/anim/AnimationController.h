#pragma once
// The animation controller of a character: plays the states of a StateGraph on the bones under
// its object, blends layers, keeps float parameters, and runs hand IK in the IK pass.
// In that pass, after the pose is written, every enabled component on the controller's own
// object gets onAnimatorIK(layer) for each layer marked `ikPass`; the arms are solved after.
//
// Rules where the behaviour could go either way (kept the same everywhere):
// - play / crossFade act at once: state queries report the new state in the same frame, and the
//   animation update of that frame already advances it by the frame's time step.
// - A state that is already current goes on from where it is when asked for again with the
//   default time, by play and by crossFade alike; a cross-fade into it keeps running.
// - crossFade's duration is a fraction of the TARGET state's length (as the game's callers pass
//   it); crossFadeSeconds takes seconds.
// - A cross-fade started while another runs fades from the pose shown at that moment, frozen.
// - Damped setFloat is a first-order filter, one step per call:
//   v += (target - v) * |dt| / (dampTime + |dt|), or v = target when dampTime <= 0.
// - Layer 0 always counts with weight 1; layer i > 0 replaces the result of the layers below on
//   the bones it animates and its mask allows, by its weight (nlerp). There are no additive layers.
// - IK goals and weights last one IK pass: set them in onAnimatorIK every frame you want them.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/anim/StateGraph.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform::anim {

enum class IkGoal { LeftHand = 0, RightHand = 1 };

class AnimationController final : public Component {
  public:
    PLATFORM_TYPE()
    AnimationController();
    ~AnimationController() override;

    // The default normalised time: a state not playing starts at 0, the current one goes on.
    static constexpr float kGoOn = -std::numeric_limits<float>::infinity();

    const StateGraph* graph() const { return graph_; }
    void setGraph(StateGraph* graph);

    // Layer -1 means the first layer that has the state.
    void play(std::string_view state, int layer = -1, float normalizedTime = kGoOn);
    void crossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedOffset = kGoOn);
    void crossFadeSeconds(std::string_view state, float seconds, int layer = -1,
                          float normalizedOffset = kGoOn);

    // Empty when the layer plays nothing (or does not exist).
    std::string currentState(int layer) const;
    float normalizedTime(int layer) const;
    // Seconds of one pass through the layer's current state at speed 1 (0 when none).
    float currentStateLength(int layer) const;
    bool inTransition(int layer) const;
    // How far the layer's cross-fade has come, 0..1 (1 when no fade runs).
    float transitionWeight(int layer) const;
    bool hasState(std::string_view state, int layer) const;

    float getFloat(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    void setFloat(std::string_view name, float target, float dampTime, float deltaTime);

    int layerCount() const;
    float layerWeight(int layer) const;
    void setLayerWeight(int layer, float weight);

    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

    void setIkPosition(IkGoal goal, Vec3 worldPosition);
    void setIkRotation(IkGoal goal, Quat worldRotation);
    void setIkPositionWeight(IkGoal goal, float weight);
    void setIkRotationWeight(IkGoal goal, float weight);
    float ikPositionWeight(IkGoal goal) const;
    float ikRotationWeight(IkGoal goal) const;
    Transform* handBone(IkGoal goal) const;
    void setHandBone(IkGoal goal, Transform* hand);

    // The animation system calls these in the animation step of the frame, beginStep first:
    // controllers in the same states at the same times share a pose within a step.
    static void beginStep();
    void advance(float deltaTime);
    void runIkPass();

    void onEnable() override;
    void onDisable() override;

  private:
    struct Runtime;
    Runtime& runtime() const;
    void report(std::string message) const;
    bool validLayer(int layer) const;
    std::pair<int, int> resolve(std::string_view state, int layer) const;
    void fadeTo(int layer, int state, float seconds, float normalizedOffset);
    float* parameter(std::string_view name) const;
    void solveArm(IkGoal goal);

    StateGraph* graph_ = nullptr;
    float speed_ = 1;
    Ref<Transform> leftHand_, rightHand_;  // the chain is the hand, its parent and grandparent
    std::unique_ptr<Runtime> rt_;
};

}  // namespace platform::anim
