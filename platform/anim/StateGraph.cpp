/*
 * Describes the graph's data for loading and checks it before use. Both loading and setContent end
 * in loaded, which goes through the layers: unplayable states are dropped, parameter names are
 * resolved to indexes, and the default state and weight are corrected. Problems are logged and the
 * rest of the graph is kept. The indexes refer to the current parameter list, so that list must be
 * in place before the layers are checked.
 */
#include "platform/anim/StateGraph.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform::anim {

const std::vector<FieldInfo>& ParameterDef::fields() {
    static const std::vector<FieldInfo> f = {field("name", &ParameterDef::name),
                                             field("value", &ParameterDef::value)};
    return f;
}

const std::vector<FieldInfo>& BlendMotion::fields() {
    static const std::vector<FieldInfo> f = {field("clip", &BlendMotion::clip),
                                             field("position", &BlendMotion::position)};
    return f;
}

// blendXParam and blendYParam are left out because checkLayer derives them from the two names.
const std::vector<FieldInfo>& StateDef::fields() {
    static const std::vector<FieldInfo> f = {
        field("name", &StateDef::name),       field("clip", &StateDef::clip),
        field("blendX", &StateDef::blendX),   field("blendY", &StateDef::blendY),
        field("motions", &StateDef::motions), field("speed", &StateDef::speed)};
    return f;
}

const std::vector<FieldInfo>& LayerDef::fields() {
    static const std::vector<FieldInfo> f = {field("name", &LayerDef::name),
                                             field("weight", &LayerDef::weight),
                                             field("mask", &LayerDef::mask),
                                             field("ikPass", &LayerDef::ikPass),
                                             field("defaultState", &LayerDef::defaultState),
                                             field("states", &LayerDef::states)};
    return f;
}

// Returns the first match, or -1 when no state has the name; the duplicate check in checkLayer
// depends on getting the first.
int LayerDef::findState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return int(i);
    return -1;
}

const TypeInfo& StateGraph::type() {
    static const TypeInfo info =
        makeType<StateGraph, DataAsset>("AnimGraph", {field("parameters", &StateGraph::parameters_),
                                                      field("layers", &StateGraph::layers_),
                                                      field("rootBone", &StateGraph::rootBone_)});
    return info;
}

int StateGraph::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return int(i);
    return -1;
}

void StateGraph::setContent(std::vector<ParameterDef> parameters, std::vector<LayerDef> layers,
                            std::string rootBone) {
    parameters_ = std::move(parameters);
    layers_ = std::move(layers);
    rootBone_ = std::move(rootBone);
    // The members are filled before this call because the checks look up blend names in
    // parameters_.
    loaded();
}

void StateGraph::loaded() {
    for (LayerDef& layer : layers_) checkLayer(layer);
}

// A state the controller could not play is dropped with a line naming it; the rest stays usable.
bool StateGraph::validState(const LayerDef& layer, const StateDef& state) const {
    // Logs the reason and returns false, so each check below can report and reject in one
    // statement.
    auto problem = [&](std::string_view what) {
        logf("Animation graph {}: layer \"{}\" state \"{}\": {}; state ignored", displayName(),
             layer.name, state.name, what);
        return false;
    };
    // Having motions is what makes a state a blend, so one with both motions and a clip is checked
    // as a blend and needs no clip.
    if (!state.isBlend() && !state.clip) return problem("no clip and no blend motions");
    // A single missing clip rejects the whole state, not just that motion.
    for (const BlendMotion& m : state.motions)
        if (!m.clip) return problem("a blend motion has no clip");
    if (state.isBlend() && (findParameter(state.blendX) < 0 || findParameter(state.blendY) < 0))
        return problem("a blend parameter is not declared");
    return true;
}

void StateGraph::checkLayer(LayerDef& layer) const {
    // Comes first, so that the duplicate and default checks below see only the states that remain
    // and their final indexes.
    std::erase_if(layer.states, [&](const StateDef& s) { return !validState(layer, s); });
    // Found once here, as the states cannot change after: blends read them every frame.
    for (StateDef& s : layer.states) {
        // A name that is not declared gives -1. For blends validState has already ruled that out,
        // so their indexes can be used directly.
        s.blendXParam = findParameter(s.blendX);
        s.blendYParam = findParameter(s.blendY);
    }
    for (size_t i = 0; i < layer.states.size(); ++i) {
        // A repeated name finds the earlier index: with Idle, Run, Idle, position 2 finds 0 and is
        // reported. The later state stays in the list but cannot be reached by name.
        if (layer.findState(layer.states[i].name) != int(i))
            logf("Animation graph {}: layer \"{}\" has two states named \"{}\"; the first is used",
                 displayName(), layer.name, layer.states[i].name);
    }
    if (!layer.defaultState.empty() && layer.findState(layer.defaultState) < 0) {
        logf("Animation graph {}: layer \"{}\" default state \"{}\" does not exist", displayName(),
             layer.name, layer.defaultState);
        // An empty name stands for the first state, so a default that was misspelt, or whose state
        // was dropped above, falls back to that.
        layer.defaultState.clear();
    }
    // Keeps the starting weight usable as a blend fraction: 1.5 becomes 1 and -0.2 becomes 0.
    layer.weight = std::clamp(layer.weight, 0.0f, 1.0f);
}

}  // namespace platform::anim
