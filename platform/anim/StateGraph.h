#pragma once
// The data side of an animation controller: float parameters and layers of named states, each a
// clip or a 2D blend of clips driven by two parameters. Authored as {"type": "AnimGraph", ...}.
// Layer 0 is the base layer; the others override the layers below them on their masked bones.
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Clip.h"
#include "platform/core/DataAsset.h"

namespace platform::anim {

struct ParameterDef {
    std::string name;
    float value = 0;  // the starting value
    static const std::vector<FieldInfo>& fields();
};

struct BlendMotion {
    Clip* clip = nullptr;
    Vec2 position{0, 0};  // where in the (blendX, blendY) plane this clip plays alone
    static const std::vector<FieldInfo>& fields();
};

struct StateDef {
    std::string name;
    Clip* clip = nullptr;        // a single-clip state ...
    std::string blendX, blendY;  // ... or a 2D blend of `motions` over these two parameters
    int blendXParam = -1, blendYParam = -1;  // their places among the graph's parameters
    std::vector<BlendMotion> motions;
    float speed = 1;
    bool isBlend() const { return !motions.empty(); }
    static const std::vector<FieldInfo>& fields();
};

struct LayerDef {
    std::string name;
    float weight = 0;               // starting weight; the base layer always counts as 1
    std::vector<std::string> mask;  // bone names this layer may drive; empty = every bone
    bool ikPass = false;            // whether the IK callback runs for this layer
    std::string defaultState;       // empty = the first state
    std::vector<StateDef> states;
    int findState(std::string_view stateName) const;
    static const std::vector<FieldInfo>& fields();
};

class StateGraph final : public DataAsset {
  public:
    PLATFORM_TYPE()

    const std::vector<ParameterDef>& parameters() const { return parameters_; }
    const std::vector<LayerDef>& layers() const { return layers_; }
    // The bone whose local height the clips' root-height curves move.
    const std::string& rootBone() const { return rootBone_; }
    int findParameter(std::string_view name) const;

    // For graphs built in code; checks them like loading does.
    void setContent(std::vector<ParameterDef> parameters, std::vector<LayerDef> layers,
                    std::string rootBone = "Hips");
    void loaded() override;

  private:
    bool validState(const LayerDef& layer, const StateDef& state) const;
    void checkLayer(LayerDef& layer) const;

    std::vector<ParameterDef> parameters_;
    std::vector<LayerDef> layers_;
    std::string rootBone_ = "Hips";
};

}  // namespace platform::anim
