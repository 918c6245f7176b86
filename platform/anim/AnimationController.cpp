#include "platform/anim/AnimationController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Blend2D.h"
#include "platform/anim/Pose.h"
#include "platform/anim/TwoBoneIk.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform::anim {

namespace {

struct Playhead {
    int state = -1;
    float time = 0;  // normalised: 1 = one pass through the state
};

struct LayerRun {
    Playhead current, source;
    bool fading = false;
    bool sourceFrozen = false;  // the source is `frozen`, not a live state
    float fadeElapsed = 0, fadeDuration = 0;
    float weight = 0;
};

struct IkState {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 0, rotationWeight = 0;
};

Transform* findBone(Transform& from, std::string_view name) {
    if (from.gameObject().name() == name) return &from;
    for (Transform* child : from.children())
        if (Transform* t = findBone(*child, name)) return t;
    return nullptr;
}

float startTime(float normalizedTime) {
    return std::isfinite(normalizedTime) ? normalizedTime : 0;
}

// Bit for bit, so a change of a zero's sign still counts.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// What binding a graph to a rig works out, in one block: the bone each track of each state's
// clips drives (-1: the rig lacks it), states layer after layer and a blend's clips in order, each
// layer's mask, and the bones' rotations as bound. Controllers whose rigs bind alike to one graph
// share one table, so a crowd reads a single table in cache, and the same table with the same
// playheads makes the same pose.
struct BindingTable {
    const StateGraph* graph = nullptr;
    std::vector<int> bones;            // per track
    std::vector<uint32_t> clipFirst;   // per clip of each state: its first track; then the end
    std::vector<uint32_t> stateFirst;  // per state: its first clip; then the end
    std::vector<uint32_t> layerFirst;  // per layer: its first state
    std::vector<uint8_t> masks;        // per layer, per bound bone: whether the layer may drive it
    std::vector<Quat> bind;            // per bound bone
    bool operator==(const BindingTable& o) const {
        return graph == o.graph && bones == o.bones && clipFirst == o.clipFirst &&
               stateFirst == o.stateFirst && layerFirst == o.layerFirst && masks == o.masks &&
               bind.size() == o.bind.size() &&
               (bind.empty() ||  // an empty vector's data may be null, which memcmp may not take
                std::memcmp(bind.data(), o.bind.data(), bind.size() * sizeof(Quat)) == 0);
    }

    TrackBinding clip(int layer, int state, size_t i) const {
        const size_t c = stateFirst[layerFirst[size_t(layer)] + size_t(state)] + i;
        return {bones.data() + clipFirst[c], clipFirst[c + 1] - clipFirst[c]};
    }
    std::span<const uint8_t> mask(size_t layer) const {
        const size_t n = masks.size() / layerFirst.size();
        return {masks.data() + layer * n, n};
    }
};

std::shared_ptr<const BindingTable> shareTable(BindingTable table) {
    thread_local std::vector<std::weak_ptr<const BindingTable>> known;
    std::erase_if(known, [](const auto& w) { return w.expired(); });
    for (const auto& w : known)
        if (auto t = w.lock(); *t == table) return t;
    auto t = std::make_shared<const BindingTable>(std::move(table));
    known.push_back(t);
    return t;
}

// A pose composed in an animation step, and what it was composed from (see
// Runtime::composeKey). Only poses of the step under way are reused: between steps a table's
// graph or rig may go and another take its place.
struct ComposedPose {
    uint64_t step = 0;
    std::vector<uint32_t> key;                  // begins with the binding table's address...
    std::shared_ptr<const BindingTable> table;  // ...which this holds, so no other table takes it
    Pose pose;
};

// Buffers a controller uses within one call and leaves nothing in: kept so a frame allocates
// nothing, and shared by all controllers so that one set stays in cache across a crowd. Beside
// them the poses composed lately, by what they were composed from.
struct Scratch {
    Pose result, layerPose, fadeTarget, motionPose, blendSum;
    std::vector<float> weights;
    std::vector<Vec2> positions;
    std::vector<uint32_t> key;
    uint64_t step = 1;
    std::array<ComposedPose, 256> composed;
};

Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

}  // namespace

struct AnimationController::Runtime {
    const StateGraph* graph = nullptr;
    std::vector<Ref<Transform>> bones;
    std::vector<std::string> boneNames;
    std::vector<Quat> bind;  // while binding only: then in the table
    int root = -1;
    Vec3 rootBind{0, 0, 0};
    std::unordered_map<const Clip*, std::vector<int>> clipBones;  // while binding only
    std::shared_ptr<const BindingTable> table;
    std::vector<Pose> frozen;  // per layer: the pose shown when a fade started during a fade
    std::vector<float> params;
    std::vector<LayerRun> layers;
    IkState ik[2];
    std::unordered_set<std::string> reported;
    std::vector<std::string> missing;     // "bone of clip" pairs the rig lacks, in binding order
    std::vector<Ref<Component>> callees;  // kept so a frame allocates nothing
    // The bones as found at `bonesTree` (the version of the controller's tree) when all of them
    // were under its object, so none can have gone without that version moving (see liveBones).
    std::vector<Transform*> boneAt;
    uint64_t bonesTree = 0;
    bool bonesKept = false;

    const StateDef& state(int layer, int s) const {
        return graph->layers()[size_t(layer)].states[size_t(s)];
    }
    int addBone(Transform& owner, const std::string& name);
    void bindClip(Transform& owner, const Clip* clip);
    std::shared_ptr<const BindingTable> bindingTable();
    void bindLayers();
    void blendWeights(const StateDef& s);
    float stateLength(int layer, int s);
    void sampleState(int layer, Playhead at, Pose& out);
    void evaluateLayer(int layer, Pose& out);
    void advanceLayer(int layer, float dt);
    bool composeKey(std::vector<uint32_t>& key) const;
    void composeLayers();
    void compose();
    const std::vector<Transform*>& liveBones(const Transform& owner);
    void write(const Transform& owner);
};

int AnimationController::Runtime::addBone(Transform& owner, const std::string& name) {
    for (size_t i = 0; i < boneNames.size(); ++i)
        if (boneNames[i] == name) return int(i);
    Transform* t = findBone(owner, name);
    if (!t) return -1;
    boneNames.push_back(name);
    bones.emplace_back(t);
    bind.push_back(t->localRotation());
    return int(bones.size()) - 1;
}

void AnimationController::Runtime::bindClip(Transform& owner, const Clip* clip) {
    if (!clip || clipBones.count(clip)) return;
    std::vector<int>& b = clipBones[clip];
    for (const BoneTrack& t : clip->tracks()) {
        const int bone = addBone(owner, t.bone);
        if (bone < 0)
            missing.push_back(fmt::format("bone \"{}\" of clip {}", t.bone, clip->displayName()));
        else  // of two tracks of one bone the later shows, so the earlier need not be sampled
            std::ranges::replace(b, bone, -1);
        b.push_back(bone);
    }
}

std::shared_ptr<const BindingTable> AnimationController::Runtime::bindingTable() {
    BindingTable built;
    built.graph = graph;
    const auto addClip = [&](const Clip* clip) {
        built.clipFirst.push_back(uint32_t(built.bones.size()));
        const std::vector<int>& b = clipBones[clip];
        built.bones.insert(built.bones.end(), b.begin(), b.end());
    };
    for (const LayerDef& def : graph->layers()) {
        built.layerFirst.push_back(uint32_t(built.stateFirst.size()));
        for (const StateDef& s : def.states) {
            built.stateFirst.push_back(uint32_t(built.clipFirst.size()));
            if (!s.isBlend()) addClip(s.clip);
            for (const BlendMotion& m : s.motions) addClip(m.clip);
        }
        for (const std::string& bone : boneNames)
            built.masks.push_back(def.mask.empty() || std::ranges::count(def.mask, bone) > 0);
    }
    built.stateFirst.push_back(uint32_t(built.clipFirst.size()));
    built.clipFirst.push_back(uint32_t(built.bones.size()));
    built.bind = std::move(bind);
    clipBones.clear();
    return shareTable(std::move(built));
}

void AnimationController::Runtime::bindLayers() {
    table = bindingTable();
    layers.assign(graph->layers().size(), LayerRun{});
    frozen.assign(layers.size(), Pose{});
    for (size_t i = 0; i < layers.size(); ++i) {
        const LayerDef& def = graph->layers()[i];
        LayerRun& run = layers[i];
        run.weight = i == 0 ? 1.0f : def.weight;
        const int first = def.defaultState.empty() ? 0 : def.findState(def.defaultState);
        run.current.state = def.states.empty() ? -1 : first;
    }
}

void AnimationController::Runtime::blendWeights(const StateDef& s) {
    Scratch& sc = scratch();
    sc.positions.clear();
    for (const BlendMotion& m : s.motions) sc.positions.push_back(m.position);
    const Vec2 p{params[size_t(s.blendXParam)], params[size_t(s.blendYParam)]};
    directionalBlendWeights(sc.positions, p, sc.weights);
}

// A blend's length is the weighted mean of its clips' lengths, so they stay in step.
float AnimationController::Runtime::stateLength(int layer, int s) {
    const StateDef& def = state(layer, s);
    if (!def.isBlend()) return def.clip->length();
    blendWeights(def);
    const std::vector<float>& weights = scratch().weights;
    float length = 0;
    for (size_t i = 0; i < def.motions.size(); ++i)
        length += weights[i] * def.motions[i].clip->length();
    return std::max(length, 1e-4f);
}

void AnimationController::Runtime::sampleState(int layer, Playhead at, Pose& out) {
    out.reset(table->bind);
    const StateDef& def = state(layer, at.state);
    if (!def.isBlend()) {
        sampleClip(*def.clip, table->clip(layer, at.state, 0), at.time, out);
        return;
    }
    blendWeights(def);
    Scratch& sc = scratch();
    sc.blendSum.reset(table->bind);
    std::fill(sc.blendSum.rotations.begin(), sc.blendSum.rotations.end(), Quat(0, 0, 0, 0));
    for (size_t i = 0; i < def.motions.size(); ++i) {
        if (sc.weights[i] <= 1e-4f) continue;
        sc.motionPose.reset(table->bind);
        sampleClip(*def.motions[i].clip, table->clip(layer, at.state, i), at.time, sc.motionPose);
        accumulate(sc.blendSum, sc.motionPose, sc.weights[i]);
    }
    normalizeSum(sc.blendSum);
    std::swap(out, sc.blendSum);
}

void AnimationController::Runtime::evaluateLayer(int layer, Pose& out) {
    LayerRun& run = layers[size_t(layer)];
    if (run.current.state < 0) {
        out.reset(table->bind);
        return;
    }
    if (!run.fading) {
        sampleState(layer, run.current, out);
        return;
    }
    if (run.sourceFrozen)
        out = frozen[size_t(layer)];
    else
        sampleState(layer, run.source, out);
    Pose& target = scratch().fadeTarget;
    sampleState(layer, run.current, target);
    crossMix(out, target, std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f));
}

void AnimationController::Runtime::advanceLayer(int layer, float dt) {
    LayerRun& run = layers[size_t(layer)];
    if (run.current.state < 0) return;
    auto move = [&](Playhead& p) {
        p.time += dt * state(layer, p.state).speed / stateLength(layer, p.state);
    };
    move(run.current);
    if (!run.fading) return;
    if (!run.sourceFrozen) move(run.source);
    run.fadeElapsed += std::abs(dt);
    if (run.fadeElapsed >= run.fadeDuration) run.fading = false;
}

namespace {

uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

// Everything composing reads besides the table, word by word: the playheads, fades and weights of
// the layers shown and the parameters their blends read. False for a fade from a frozen pose,
// which is the controller's own.
bool AnimationController::Runtime::composeKey(std::vector<uint32_t>& key) const {
    key.clear();
    const auto table64 = reinterpret_cast<uintptr_t>(table.get());
    key.insert(key.end(), {uint32_t(table64), uint32_t(uint64_t(table64) >> 32)});
    const auto addState = [&](int layer, Playhead at) {
        key.insert(key.end(), {uint32_t(at.state), bitsOf(at.time)});
        if (at.state < 0) return;
        if (const StateDef& s = state(layer, at.state); s.isBlend())
            key.insert(key.end(), {bitsOf(params[size_t(s.blendXParam)]),
                                   bitsOf(params[size_t(s.blendYParam)])});
    };
    for (size_t i = 0; i < layers.size(); ++i) {
        const LayerRun& run = layers[i];
        if (i > 0 && (run.weight <= 0 || run.current.state < 0)) continue;
        if (run.fading && run.sourceFrozen) return false;
        key.insert(key.end(), {uint32_t(i), bitsOf(run.weight), uint32_t(run.fading)});
        addState(int(i), run.current);
        if (!run.fading) continue;
        addState(int(i), run.source);
        key.insert(key.end(), {bitsOf(run.fadeElapsed), bitsOf(run.fadeDuration)});
    }
    return true;
}

// A crowd started together plays the same states at the same times: each pose is composed once
// and the other controllers showing it copy it.
void AnimationController::Runtime::compose() {
    Scratch& sc = scratch();
    if (!composeKey(sc.key)) {
        composeLayers();
        return;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(sc.key.data()),
                                 sc.key.size() * sizeof(uint32_t));
    ComposedPose& c = sc.composed[std::hash<std::string_view>{}(bytes) % sc.composed.size()];
    if (c.step == sc.step && c.key == sc.key) {
        sc.result = c.pose;
        return;
    }
    composeLayers();
    c.step = sc.step;
    c.key = sc.key;
    c.table = table;
    c.pose = sc.result;
}

void AnimationController::Runtime::composeLayers() {
    Scratch& sc = scratch();
    evaluateLayer(0, sc.result);
    for (size_t i = 1; i < layers.size(); ++i) {
        if (layers[i].weight <= 0 || layers[i].current.state < 0) continue;
        evaluateLayer(int(i), sc.layerPose);
        overlay(sc.result, sc.layerPose, layers[i].weight, table->mask(i));
    }
}

// Looking every bone's id up each frame costs a cache miss a bone across a crowd. A bone under
// the controller's object can only be destroyed or moved away with that object's tree version
// moving, so while it stands still the bones found last are still there; a bone found elsewhere
// (moved out of the rig) is looked up every frame.
const std::vector<Transform*>& AnimationController::Runtime::liveBones(const Transform& owner) {
    const uint64_t tree = owner.gameObject().treeVersion();
    if (bonesKept && bonesTree == tree) return boneAt;
    boneAt.resize(bones.size());
    bonesKept = true;
    for (size_t b = 0; b < bones.size(); ++b) {
        boneAt[b] = bones[b].get();
        if (boneAt[b] && !boneAt[b]->isChildOf(owner)) bonesKept = false;
    }
    bonesTree = tree;
    return boneAt;
}

// A bone already in its pose is left alone: a write would mark it and its subtree moved.
void AnimationController::Runtime::write(const Transform& owner) {
    const Pose& result = scratch().result;
    const std::vector<Transform*>& at = liveBones(owner);
    for (size_t b = 0; b < at.size(); ++b) {
        Transform* t = at[b];
        if (t && !sameBits(t->localRotation(), result.rotations[b]))
            t->setLocalRotation(result.rotations[b]);
    }
    if (root < 0) return;
    const Vec3 rootAt = rootBind + Vec3(0, result.rootHeight, 0);
    if (Transform* t = at[size_t(root)]; t && !sameBits(t->localPosition(), rootAt))
        t->setLocalPosition(rootAt);
}

// ---- The component ----

const TypeInfo& AnimationController::type() {
    static const TypeInfo info = makeType<AnimationController, Component>(
        "AnimationController",
        {field("graph", &AnimationController::graph_), field("speed", &AnimationController::speed_),
         field("leftHand", &AnimationController::leftHand_),
         field("rightHand", &AnimationController::rightHand_)},
        {method("Play", &AnimationController::play),
         method("CrossFade", &AnimationController::crossFade),
         method("CrossFadeSeconds", &AnimationController::crossFadeSeconds),
         method("GetFloat", &AnimationController::getFloat),
         method("SetFloat", static_cast<void (AnimationController::*)(std::string_view, float)>(
                                &AnimationController::setFloat)),
         method("SetLayerWeight", &AnimationController::setLayerWeight),
         method("LayerWeight", &AnimationController::layerWeight),
         method("CurrentState", &AnimationController::currentState),
         method("SetSpeed", &AnimationController::setSpeed)});
    return info;
}

AnimationController::AnimationController() : rt_(std::make_unique<Runtime>()) {}
AnimationController::~AnimationController() = default;

void AnimationController::setGraph(StateGraph* graph) {
    graph_ = graph;
}

void AnimationController::report(std::string message) const {
    if (rt_->reported.insert(message).second)
        logf("AnimationController on {}: {}", gameObject().path(), message);
}

// Binds lazily, so a graph set after creation (or a rig built after it) is picked up.
AnimationController::Runtime& AnimationController::runtime() const {
    Runtime& rt = *rt_;
    if (rt.graph == graph_) return rt;
    const auto reported = std::move(rt.reported);
    rt = Runtime{};
    rt.reported = reported;
    rt.graph = graph_;
    if (!graph_) return rt;
    rt.root = rt.addBone(transform(), graph_->rootBone());
    if (rt.root >= 0) rt.rootBind = rt.bones[size_t(rt.root)]->localPosition();
    for (const LayerDef& layer : graph_->layers())
        for (const StateDef& s : layer.states) {
            rt.bindClip(transform(), s.clip);
            for (const BlendMotion& m : s.motions) rt.bindClip(transform(), m.clip);
        }
    for (const std::string& m : rt.missing) report(m + " is not in the rig");
    for (const ParameterDef& p : graph_->parameters()) rt.params.push_back(p.value);
    rt.bindLayers();
    return rt;
}

int AnimationController::layerCount() const {
    return int(runtime().layers.size());
}

bool AnimationController::validLayer(int layer) const {
    if (layer >= 0 && layer < layerCount()) return true;
    report(fmt::format("no layer {}", layer));
    return false;
}

bool AnimationController::hasState(std::string_view state, int layer) const {
    if (layer < 0 || layer >= layerCount()) return false;
    return graph_->layers()[size_t(layer)].findState(state) >= 0;
}

// The layer and state a request names; logged once and {-1, -1} when there is none.
std::pair<int, int> AnimationController::resolve(std::string_view state, int layer) const {
    if (!graph_) {
        report(fmt::format("no graph to play \"{}\" in", state));
        return {-1, -1};
    }
    if (layer != -1 && !validLayer(layer)) return {-1, -1};
    const int first = layer < 0 ? 0 : layer, last = layer < 0 ? layerCount() - 1 : layer;
    for (int l = first; l <= last; ++l)
        if (const int s = graph_->layers()[size_t(l)].findState(state); s >= 0) return {l, s};
    report(layer < 0 ? fmt::format("no state \"{}\" on any layer", state)
                     : fmt::format("no state \"{}\" on layer {}", state, layer));
    return {-1, -1};
}

void AnimationController::play(std::string_view state, int layer, float normalizedTime) {
    const auto [l, s] = resolve(state, layer);
    if (l < 0) return;
    LayerRun& run = runtime().layers[size_t(l)];
    if (run.current.state == s && !std::isfinite(normalizedTime)) return;
    run.current = {s, startTime(normalizedTime)};
    run.fading = false;
}

void AnimationController::crossFade(std::string_view state, float normalizedDuration, int layer,
                                    float normalizedOffset) {
    const auto [l, s] = resolve(state, layer);
    if (l < 0) return;
    fadeTo(l, s, normalizedDuration * runtime().stateLength(l, s), normalizedOffset);
}

void AnimationController::crossFadeSeconds(std::string_view state, float seconds, int layer,
                                           float normalizedOffset) {
    const auto [l, s] = resolve(state, layer);
    if (l < 0) return;
    fadeTo(l, s, seconds, normalizedOffset);
}

void AnimationController::fadeTo(int layer, int state, float seconds, float normalizedOffset) {
    Runtime& rt = runtime();
    LayerRun& run = rt.layers[size_t(layer)];
    const bool goesOn = run.current.state == state && !std::isfinite(normalizedOffset);
    if (goesOn) return;
    if (!(seconds > 0) || run.current.state < 0) {
        run.current = {state, startTime(normalizedOffset)};
        run.fading = false;
        return;
    }
    // Evaluated before the flag changes: it reads the old source.
    if (run.fading)
        rt.evaluateLayer(layer, rt.frozen[size_t(layer)]);
    else
        run.source = run.current;
    run.sourceFrozen = run.fading;
    run.current = {state, startTime(normalizedOffset)};
    run.fading = true;
    run.fadeElapsed = 0;
    run.fadeDuration = seconds;
}

std::string AnimationController::currentState(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const LayerRun& run = runtime().layers[size_t(layer)];
    return run.current.state < 0 ? std::string() : runtime().state(layer, run.current.state).name;
}

float AnimationController::normalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return runtime().layers[size_t(layer)].current.time;
}

float AnimationController::currentStateLength(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    const int s = runtime().layers[size_t(layer)].current.state;
    return s < 0 ? 0 : runtime().stateLength(layer, s);
}

bool AnimationController::inTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && runtime().layers[size_t(layer)].fading;
}

float AnimationController::transitionWeight(int layer) const {
    if (!inTransition(layer)) return 1;
    const LayerRun& run = runtime().layers[size_t(layer)];
    return std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f);
}

// ---- Parameters and layer weights ----

float* AnimationController::parameter(std::string_view name) const {
    Runtime& rt = runtime();
    const int i = graph_ ? graph_->findParameter(name) : -1;
    if (i >= 0) return &rt.params[size_t(i)];
    report(fmt::format("no float parameter \"{}\"", name));
    return nullptr;
}

float AnimationController::getFloat(std::string_view name) const {
    const float* p = parameter(name);
    return p ? *p : 0.0f;
}

void AnimationController::setFloat(std::string_view name, float value) {
    if (float* p = parameter(name)) *p = value;
}

void AnimationController::setFloat(std::string_view name, float target, float dampTime,
                                   float deltaTime) {
    float* p = parameter(name);
    if (!p) return;
    const float step = std::abs(deltaTime);
    *p = dampTime > 0 ? *p + (target - *p) * step / (dampTime + step) : target;
}

float AnimationController::layerWeight(int layer) const {
    if (!validLayer(layer)) return 0;
    return runtime().layers[size_t(layer)].weight;
}

// The base layer always counts fully, so its weight stays 1.
void AnimationController::setLayerWeight(int layer, float weight) {
    if (!validLayer(layer) || layer == 0) return;
    runtime().layers[size_t(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// ---- IK ----

namespace {
size_t goalIndex(IkGoal g) {
    return g == IkGoal::LeftHand ? 0 : 1;
}
}  // namespace

void AnimationController::setIkPosition(IkGoal goal, Vec3 p) {
    rt_->ik[goalIndex(goal)].position = p;
}
void AnimationController::setIkRotation(IkGoal goal, Quat q) {
    rt_->ik[goalIndex(goal)].rotation = glm::normalize(q);
}
void AnimationController::setIkPositionWeight(IkGoal goal, float w) {
    rt_->ik[goalIndex(goal)].positionWeight = clamp01(w);
}
void AnimationController::setIkRotationWeight(IkGoal goal, float w) {
    rt_->ik[goalIndex(goal)].rotationWeight = clamp01(w);
}
float AnimationController::ikPositionWeight(IkGoal goal) const {
    return rt_->ik[goalIndex(goal)].positionWeight;
}
float AnimationController::ikRotationWeight(IkGoal goal) const {
    return rt_->ik[goalIndex(goal)].rotationWeight;
}
Transform* AnimationController::handBone(IkGoal goal) const {
    return (goal == IkGoal::LeftHand ? leftHand_ : rightHand_).get();
}
void AnimationController::setHandBone(IkGoal goal, Transform* hand) {
    (goal == IkGoal::LeftHand ? leftHand_ : rightHand_) = Ref<Transform>(hand);
}

void AnimationController::solveArm(IkGoal goal) {
    IkState& s = rt_->ik[goalIndex(goal)];
    if (s.positionWeight <= 0 && s.rotationWeight <= 0) return;
    Transform* hand = handBone(goal);
    Transform* lower = hand ? hand->parent() : nullptr;
    Transform* upper = lower ? lower->parent() : nullptr;
    if (!upper) {
        report(fmt::format("{} IK has no hand with an upper and lower arm above it",
                           goal == IkGoal::LeftHand ? "left" : "right"));
        return;
    }
    if (s.positionWeight > 0) {
        const Vec3 c = hand->position();
        const Vec3 goalPos = c + (s.position - c) * s.positionWeight;
        const ArmTurns t =
            solveTwoBone({upper->position(), lower->position(), c}, goalPos, upper->right());
        lower->setRotation(quatMul(t.lower, lower->rotation()));
        upper->setRotation(quatMul(t.upper, upper->rotation()));
    }
    if (s.rotationWeight > 0)
        hand->setRotation(nlerp(hand->rotation(), s.rotation, s.rotationWeight));
}

// ---- The animation step ----

void AnimationController::beginStep() {
    ++scratch().step;
}

void AnimationController::advance(float deltaTime) {
    Runtime& rt = runtime();
    if (!rt.graph || rt.layers.empty()) return;
    for (size_t i = 0; i < rt.layers.size(); ++i) rt.advanceLayer(int(i), deltaTime * speed_);
    rt.compose();
    rt.write(transform());
}

void AnimationController::runIkPass() {
    Runtime& rt = runtime();
    if (!rt.graph) return;
    for (size_t i = 0; i < rt.layers.size(); ++i) {
        if (!graph_->layers()[i].ikPass) continue;
        rt.callees.clear();
        for (const auto& c : gameObject().components())
            if (!c->lacks(ComponentCallback::AnimatorIK)) rt.callees.emplace_back(c.get());
        for (const Ref<Component>& ref : rt.callees) {
            Component* c = ref.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            world().guarded(*c, "onAnimatorIK", [&] { c->onAnimatorIK(int(i)); });
        }
    }
    solveArm(IkGoal::LeftHand);
    solveArm(IkGoal::RightHand);
    for (IkState& s : rt.ik) s.positionWeight = s.rotationWeight = 0;
}

void AnimationController::onEnable() {
    if (auto* system = world().service<AnimationSystem>())
        system->add(*this);
    else
        report("the world has no AnimationSystem, so nothing animates");
}

void AnimationController::onDisable() {
    if (auto* system = world().service<AnimationSystem>()) system->remove(*this);
}

}  // namespace platform::anim
