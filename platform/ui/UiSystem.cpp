#include "platform/ui/UiSystem.h"

#include "platform/render/Camera.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/core/SceneEdits.h"
#include "platform/core/Sort.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PointerDispatch.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"

namespace platform::ui {

namespace {

// A screen-space rectangle (top-left origin); width 0 clips nothing.
using ClipRect = render::UiRect;

bool insideClip(const ClipRect& c, Vec2 p) {
    return c.width <= 0 ||
           (p.x >= c.x && p.y >= c.y && p.x <= c.x + c.width && p.y <= c.y + c.height);
}

bool sameClip(const ClipRect& a, const ClipRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

ClipRect intersect(const ClipRect& a, const ClipRect& b) {
    if (a.width <= 0) return b;
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width),
                y1 = std::min(a.y + a.height, b.y + b.height);
    // An empty overlap still clips everything away.
    return {x0, y0, std::max(x1 - x0, 1e-6f), std::max(y1 - y0, 1e-6f)};
}

uint64_t mixHash(uint64_t h, uint64_t v) {
    return (h ^ v) * 1099511628211ull;
}
uint64_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

struct DrawItem {
    Graphic* graphic;
    RectTransform* rect;
    const Canvas* canvas;
    float alpha;
    bool blocksHits;
    ClipRect clip;
};

// A canvas's mapping between its world space and the screen.
struct CanvasView {
    bool worldSpace = false;
    Vec2 screen{0, 0};
    Mat4 viewProjection{1.0f};

    std::optional<Vec2> toScreen(Vec3 w) const {
        if (!worldSpace) return Vec2(w.x, screen.y - w.y);
        const Vec4 c = viewProjection * Vec4(w, 1);
        if (c.w <= 1e-6f) return std::nullopt;
        return Vec2((c.x / c.w + 1) * 0.5f * screen.x, (1 - c.y / c.w) * 0.5f * screen.y);
    }
    // The ray under a screen point: origin and direction in world space.
    std::pair<Vec3, Vec3> ray(Vec2 p) const {
        if (!worldSpace) return {{p.x, screen.y - p.y, -1e4f}, {0, 0, 1}};
        const Mat4 inv = glm::inverse(viewProjection);
        const Vec2 ndc{p.x / screen.x * 2 - 1, 1 - p.y / screen.y * 2};
        const Vec4 n = inv * Vec4(ndc, -1, 1), f = inv * Vec4(ndc, 1, 1);
        const Vec3 a = Vec3(n) / n.w, b = Vec3(f) / f.w;
        return {a, glm::normalize(b - a)};
    }
};

// The point of the rectangle's plane under a screen point, in the rectangle's local space.
std::optional<Vec2> toLocal(const CanvasView& view, const RectTransform& rect, Vec2 p) {
    const Mat4& m = rect.transform().localToWorldMatrix();
    const auto [origin, dir] = view.ray(p);
    const Vec3 planePoint{m[3]};
    const Vec3 normal{m * Vec4(0, 0, 1, 0)};
    const float along = glm::dot(dir, normal);
    if (std::abs(along) < 1e-9f) return std::nullopt;
    const Vec3 hit = origin + dir * (glm::dot(planePoint - origin, normal) / along);
    const Vec4 local = glm::inverse(m) * Vec4(hit, 1);
    return Vec2(local.x, local.y);
}

// Whether the screen point is inside the screen bounds of the rectangle (a cheap first test).
bool nearRect(const CanvasView& view, const RectTransform& rect, Vec2 p) {
    const Mat4& m = rect.transform().localToWorldMatrix();
    const UiRectF r = rect.rect();
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vec2 c : {r.min, r.max(), Vec2(r.min.x, r.max().y), Vec2(r.max().x, r.min.y)}) {
        const auto s = view.toScreen(Vec3(m * Vec4(c, 0, 1)));
        if (!s) return true;  // behind the camera in part: leave it to the exact test
        lo = glm::min(lo, *s);
        hi = glm::max(hi, *s);
    }
    return p.x >= lo.x - 1e-3f && p.y >= lo.y - 1e-3f && p.x <= hi.x + 1e-3f && p.y <= hi.y + 1e-3f;
}

// Every colour the part's pixels take is multiplied by its vertices' alpha: with none above zero
// it adds nothing to the screen (an invisible touch area, say), and a software renderer would still
// blend each of its pixels.
bool invisible(const MeshPart& part) {
    return std::none_of(part.vertices.begin(), part.vertices.end(),
                        [](const MeshVertex& v) { return v.color.a > 0; });
}

}  // namespace

// A top canvas and what the last walk of its tree found.
struct CanvasItems {
    Canvas* canvas = nullptr;
    uint64_t id = 0;  // the canvas's, to find this again when the canvases are listed anew
    bool walked = false;
    uint64_t walkedVersion = 0;  // the canvas object's tree version when walked
    uint64_t structure = 0;      // the objects walked (a hash of their ids)
    // The masks met, with their screen clips then: while their clips stay, so do the items'.
    std::vector<std::pair<const RectTransform*, ClipRect>> masks;
    // The groups met, the items under each, and the settings given to them: a group's fade or
    // hit flag is given to its items again without a walk.
    struct Group {
        const CanvasGroup* group;
        size_t begin, end;  // items, from the canvas's first
        float alpha;
        bool blocks;
    };
    std::vector<Group> groups;
    size_t firstItem = 0, itemCount = 0;
    // The structure as last laid out: a canvas whose objects and interface tree did not change
    // keeps its layout.
    std::optional<uint64_t> laidOutStructure;
    bool laidOut = false;  // scratch of layout: laid out this time
    bool whole = false;    // scratch of layout: laid out from its top rather than in parts
    std::vector<RectTransform*> parts;  // scratch of layout: the tops of the parts to lay out
    bool again = false;                 // scratch of recollect: walked again this time
};

struct UiSystem::Impl {
    Vec2 screen{1080, 1920};
    NullTextureHost nullHost;
    TextureHost* host = &nullHost;
    Mat4 viewProjection{1.0f};
    PointerDispatch pointers;

    std::vector<CanvasItems> roots;                     // in drawing order
    std::unordered_map<uint64_t, size_t> rootOfObject;  // a root's index by its canvas object's id
    std::vector<DrawItem> items;                        // in drawing order
    std::vector<CanvasItems> listed;                    // scratch of listCanvases
    std::vector<DrawItem> previous;                     // scratch of recollect
    uint64_t structure = 0;                             // scratch of walk
    CanvasItems* walking = nullptr;                     // scratch of walk: the canvas walked
    World* collected = nullptr;                         // the world last collected from
    // What the list of top canvases was made from.
    uint64_t listedMoves = 0, listedCanvasEdits = 0;
    Vec2 lastScreen{0, 0};
    uint64_t lastSignature = ~0ull;
    render::UiDrawList drawList;
    int layoutRuns = 0, canvasLayouts = 0, drawListBuilds = 0;

    CanvasView viewOf(const Canvas& c) const {
        return {c.renderMode() == RenderMode::WorldSpace, screen, viewProjection};
    }
    const Canvas* canvasOf(const RectTransform& rt) const;

    void collect(World& world);
    void listCanvases(World& world);
    // Whether what was found under the canvas may have changed: its tree or a mask's clip.
    bool stale(const CanvasItems& r) const;
    void recollect(bool relisted);
    void applyGroups(CanvasItems& r);
    void collectCanvas(CanvasItems& root);
    std::vector<Canvas*> found;  // scratch of listCanvases, kept between frames
    // Calls `take` with each element under the point that takes hits, topmost first, until it
    // returns false.
    template <class Take>
    void eachHit(Vec2 p, Take&& take) const;
    std::vector<Graphic*> hits(Vec2 p) const;
    Graphic* topHit(Vec2 p) const;
    void walk(GameObject& o, const Canvas& canvas, ClipRect clip);
    ClipRect clipOf(const RectTransform& rt, const Canvas& canvas) const;
    // Lays out what changed; whether a canvas laid out has masks, whose clips may have moved.
    bool layout();
    void markTouched();
    void markFrom(GameObject& touched);
    void markWholeFrom(const GameObject& o);
    void layOut(CanvasItems& r);
    uint64_t signature() const;
    void buildDrawList();
    void appendMesh(const DrawItem& item);
};

// Only the canvases whose tree changed are walked again, and those where a mask's clip moved (a
// clip follows its mask's placement, which no tree change tells of); the others keep their
// elements. Nothing of an unchanged tree was destroyed, so their pointers hold.
void UiSystem::Impl::collect(World& world) {
    if (&world != collected) roots.clear();
    const bool relist = &world != collected || treeMoveCount() != listedMoves ||
                        Canvas::listEdits() != listedCanvasEdits;
    if (relist) listCanvases(world);
    collected = &world;
    recollect(relist);
}

bool UiSystem::Impl::stale(const CanvasItems& r) const {
    if (!r.walked || r.canvas->gameObject().treeVersion() != r.walkedVersion) return true;
    return std::any_of(r.masks.begin(), r.masks.end(), [&](const auto& mask) {
        return !sameClip(clipOf(*mask.first, *r.canvas), mask.second);
    });
}

// The top canvases in drawing order, each with what was found under it before, if anything.
void UiSystem::Impl::listCanvases(World& world) {
    listedMoves = treeMoveCount();
    listedCanvasEdits = Canvas::listEdits();
    world.findObjectsOfType(found);
    listed.clear();
    for (Canvas* c : found) {
        const GameObject* parent = c->gameObject().parentObject();
        if (c->enabled() && (!parent || !parent->getComponentInParent<Canvas>()))
            listed.push_back({.canvas = c, .id = c->id().packed()});
    }
    stableSortInPlace(listed.begin(), listed.end(), [](const CanvasItems& a, const CanvasItems& b) {
        return a.canvas->sortOrder() < b.canvas->sortOrder();
    });
    std::unordered_map<uint64_t, const CanvasItems*> before;
    for (const CanvasItems& r : roots) before.emplace(r.id, &r);
    for (CanvasItems& r : listed)
        if (const auto it = before.find(r.id); it != before.end()) {
            Canvas* live = r.canvas;  // the one kept may be gone; the id tells it is the same
            r = *it->second;
            r.canvas = live;
        }
    roots.swap(listed);
    rootOfObject.clear();
    for (size_t i = 0; i < roots.size(); ++i)
        rootOfObject.emplace(roots[i].canvas->gameObject().id().packed(), i);
}

// A new list of canvases (one gone, or another order) makes the elements again even when no
// listed canvas changed.
void UiSystem::Impl::recollect(bool relisted) {
    bool any = relisted;
    for (CanvasItems& r : roots) {
        r.again = stale(r);
        any = any || r.again;
    }
    if (any) {
        previous.swap(items);
        items.clear();
        for (CanvasItems& r : roots) {
            if (r.again) {
                collectCanvas(r);
                continue;
            }
            const auto from = previous.begin() + ptrdiff_t(r.firstItem);
            r.firstItem = items.size();
            items.insert(items.end(), from, from + ptrdiff_t(r.itemCount));
        }
    }
    for (CanvasItems& r : roots)
        if (!r.again && std::any_of(r.groups.begin(), r.groups.end(), [](const auto& g) {
                return g.group->alpha() != g.alpha || g.group->blocksRaycasts() != g.blocks;
            }))
            applyGroups(r);
}

// Top down, as the walk meets them: nested fades multiply in the same order every time.
void UiSystem::Impl::applyGroups(CanvasItems& r) {
    const auto first = items.begin() + ptrdiff_t(r.firstItem);
    for (size_t i = 0; i < r.itemCount; ++i) {
        first[ptrdiff_t(i)].alpha = 1;
        first[ptrdiff_t(i)].blocksHits = true;
    }
    for (CanvasItems::Group& g : r.groups) {
        g.alpha = g.group->alpha();
        g.blocks = g.group->blocksRaycasts();
        for (size_t i = g.begin; i < g.end; ++i) {
            first[ptrdiff_t(i)].alpha *= g.alpha;
            first[ptrdiff_t(i)].blocksHits = first[ptrdiff_t(i)].blocksHits && g.blocks;
        }
    }
}

void UiSystem::Impl::collectCanvas(CanvasItems& r) {
    const Canvas& c = *r.canvas;
    r.firstItem = items.size();
    structure = 0;
    r.masks.clear();
    r.groups.clear();
    walking = &r;
    walk(c.gameObject(), c, {});
    r.itemCount = items.size() - r.firstItem;
    applyGroups(r);
    r.structure = structure;
    r.walked = true;
    r.walkedVersion = c.gameObject().treeVersion();
}

void UiSystem::Impl::walk(GameObject& o, const Canvas& canvas, ClipRect clip) {
    if (!o.activeInHierarchy()) return;
    structure = mixHash(structure, o.id().packed());
    // One pass over the components, by type table rather than casts: this runs every frame.
    RectTransform* rt = nullptr;
    const RectMask* mask = nullptr;
    const size_t firstItem = items.size();
    const size_t firstGroup = walking->groups.size();
    const size_t from = firstItem - walking->firstItem;
    for (const auto& c : o.components()) {
        const TypeInfo& t = c->typeInfo();
        if (&t == &RectTransform::type())
            rt = static_cast<RectTransform*>(c.get());
        else if (!c->enabled())
            continue;
        else if (&t == &CanvasGroup::type())
            walking->groups.push_back({static_cast<const CanvasGroup*>(c.get()), from, 0, 1, true});
        else if (&t == &RectMask::type())
            mask = static_cast<const RectMask*>(c.get());
        else if (t.isA(Graphic::type()))
            items.push_back({static_cast<Graphic*>(c.get()), nullptr, &canvas, 0, false, {}});
    }
    if (!rt) {
        items.resize(firstItem);
        walking->groups.resize(firstGroup);
        return;
    }
    const size_t ownGroups = walking->groups.size() - firstGroup;
    if (mask) {
        const ClipRect own = clipOf(*rt, canvas);
        walking->masks.emplace_back(rt, own);
        clip = intersect(clip, own);
    }
    for (size_t i = firstItem; i < items.size(); ++i) {
        items[i].rect = rt;
        items[i].clip = clip;
    }
    for (Transform* child : o.transform().children()) walk(child->gameObject(), canvas, clip);
    for (size_t g = firstGroup; g < firstGroup + ownGroups; ++g)
        walking->groups[g].end = items.size() - walking->firstItem;
}

ClipRect UiSystem::Impl::clipOf(const RectTransform& rt, const Canvas& canvas) const {
    const CanvasView view = viewOf(canvas);
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vec3& corner : rt.worldCorners()) {
        const auto s = view.toScreen(corner);
        if (!s) return {};
        lo = glm::min(lo, *s);
        hi = glm::max(hi, *s);
    }
    return {lo.x, lo.y, std::max(hi.x - lo.x, 1e-6f), std::max(hi.y - lo.y, 1e-6f)};
}

const Canvas* UiSystem::Impl::canvasOf(const RectTransform& rt) const {
    const Canvas* found = nullptr;
    for (const GameObject* o = &rt.gameObject(); o; o = o->parentObject())
        if (const auto* c = o->getComponent<Canvas>()) found = c;
    return found;
}

// Layout reads only a canvas's own interface tree, so a canvas is laid out again only when that
// tree was touched, its objects changed, or the screen did; and when only touched, only in the
// parts its changes reach.
bool UiSystem::Impl::layout() {
    for (CanvasItems& r : roots) {
        r.laidOut = r.whole = false;
        r.parts.clear();
    }
    markTouched();
    bool restructured = false;
    int stale = 0;
    for (CanvasItems& r : roots) {
        const bool moved = r.laidOutStructure != r.structure;
        restructured = restructured || moved;
        if (moved || screen != lastScreen) r.laidOut = r.whole = true;
        stale += r.laidOut;
    }
    if (stale == 0) return false;
    bool clipsMoved = false;
    // A reparented or (de)activated rectangle may change sizes below it.
    if (restructured) RectTransform::forgetSizes(*collected);
    for (CanvasItems& r : roots) {
        if (!r.laidOut) continue;
        r.canvas->fitScreen(screen);
        layOut(r);
        r.laidOutStructure = r.structure;
        clipsMoved = clipsMoved || !r.masks.empty();
    }
    RectTransform::forgetTouches(*collected);
    ++layoutRuns;
    canvasLayouts += stale;
    lastScreen = screen;
    return clipsMoved;
}

namespace {

// A layout group arranges its children and a content fitter may size its object by them: a change
// of a child reaches the parent's layout.
bool laysOutChildren(const GameObject& o) {
    return o.getComponent(LayoutGroup::type()) || o.getComponent(ContentFitter::type());
}

bool insideAnother(const RectTransform& part, const std::vector<RectTransform*>& parts) {
    for (const Transform* t = part.transform().parent(); t; t = t->parent())
        if (std::ranges::count(parts, RectTransform::of(t->gameObject()))) return true;
    return false;
}

}  // namespace

// A change reaches from its object's rectangle up through each parent that lays out its children,
// and down from there: only that part of its canvas is laid out again. A change above a top canvas
// (on a rectangle the canvas hangs from) or on no rectangle lays out the whole of each canvas it
// can reach. Found from the few objects touched in a frame rather than from the many canvases.
void UiSystem::Impl::markTouched() {
    for (const uint64_t id : RectTransform::touchedObjects(*collected))
        if (auto* o = static_cast<GameObject*>(Object::find(ObjectId::unpack(id)))) markFrom(*o);
}

void UiSystem::Impl::markFrom(GameObject& touched) {
    RectTransform* top = RectTransform::of(touched);
    bool spreading = top != nullptr;
    GameObject* at = &touched;
    for (;;) {
        if (const auto it = rootOfObject.find(at->id().packed()); it != rootOfObject.end()) {
            CanvasItems& r = roots[it->second];
            r.laidOut = true;
            if (top && top != RectTransform::of(*at))
                r.parts.push_back(top);
            else
                r.whole = true;
            return;
        }
        GameObject* parent = at->parentObject();
        RectTransform* parentRect = parent ? RectTransform::of(*parent) : nullptr;
        if (!parentRect) break;
        spreading = spreading && laysOutChildren(*parent);
        if (spreading) top = parentRect;
        at = parent;
    }
    markWholeFrom(*at);
}

// The canvases under the top of a line of rectangles, reached along rectangles.
void UiSystem::Impl::markWholeFrom(const GameObject& o) {
    if (const auto it = rootOfObject.find(o.id().packed()); it != rootOfObject.end()) {
        roots[it->second].laidOut = roots[it->second].whole = true;
        return;  // top canvases do not nest
    }
    if (!RectTransform::of(o)) return;
    for (const Transform* child : o.transform().children())
        if (RectTransform::of(child->gameObject())) markWholeFrom(child->gameObject());
}

// A part inside another is laid out with it.
void UiSystem::Impl::layOut(CanvasItems& r) {
    RectTransform* top = RectTransform::of(r.canvas->gameObject());
    if (!top) return;
    if (r.whole) {
        rebuildLayoutImmediate(*top);
        return;
    }
    std::ranges::sort(r.parts);
    r.parts.erase(std::unique(r.parts.begin(), r.parts.end()), r.parts.end());
    for (RectTransform* part : r.parts)
        if (!insideAnother(*part, r.parts)) rebuildLayoutImmediate(*part);
}

uint64_t UiSystem::Impl::signature() const {
    // Sizes change only with the rectangles' generation, so that stands for all of them.
    uint64_t h =
        mixHash(bitsOf(screen.x), bitsOf(screen.y)) ^ RectTransform::generation(*collected);
    for (int i = 0; i < 16; ++i) h = mixHash(h, bitsOf(viewProjection[i / 4][i % 4]));
    for (const DrawItem& it : items) {
        h = mixHash(h, it.graphic->id().packed());
        h = mixHash(h, it.graphic->version());
        h = mixHash(h, it.rect->transform().version());
        h = mixHash(h, bitsOf(it.alpha) ^ (bitsOf(it.clip.x) << 32));
        h = mixHash(h, bitsOf(it.clip.y) ^ (bitsOf(it.clip.width) << 32));
    }
    return h;
}

void UiSystem::Impl::appendMesh(const DrawItem& item) {
    const CanvasView view = viewOf(*item.canvas);
    const Mat4& m = item.rect->transform().localToWorldMatrix();
    for (const MeshPart& part : item.graphic->mesh().parts()) {
        if (part.indices.empty() || invisible(part)) continue;
        const TextureId texture = part.texture ? part.texture->idFor(*host) : 0;
        const bool distanceField = part.texture && part.texture->distanceField();
        auto& batches = drawList.batches;
        const bool sameBatch = !batches.empty() && batches.back().texture == texture &&
                               batches.back().material == part.material &&
                               batches.back().distanceField == distanceField &&
                               sameClip(batches.back().clip, item.clip);
        if (!sameBatch)
            batches.push_back({texture, distanceField, item.clip, uint32_t(drawList.indices.size()),
                               0, part.material});
        const auto base = uint32_t(drawList.vertices.size());
        for (const MeshVertex& v : part.vertices) {
            const Vec4 w = m * Vec4(v.position, 0, 1);
            const Vec2 s = view.toScreen(Vec3(w)).value_or(Vec2(-1e6f, -1e6f));
            Color c = v.color;
            c.a *= item.alpha;
            drawList.vertices.push_back({s, v.uv, c});
        }
        for (uint32_t i : part.indices) drawList.indices.push_back(base + i);
        batches.back().indexCount += uint32_t(part.indices.size());
    }
}

void UiSystem::Impl::buildDrawList() {
    const uint64_t sig = signature();
    if (sig == lastSignature) return;
    lastSignature = sig;
    drawList.clear();
    for (const DrawItem& item : items)
        if (item.alpha > 0) appendMesh(item);
    ++drawListBuilds;
}

UiSystem::UiSystem() : impl_(std::make_unique<Impl>()) {}
UiSystem::~UiSystem() = default;

UiSystem* UiSystem::current() {
    World* w = World::currentOrNull();
    return w ? w->service<UiSystem>() : nullptr;
}

void UiSystem::setScreenSize(Vec2 pixels) {
    impl_->screen = glm::max(pixels, Vec2(1));
}
Vec2 UiSystem::screenSize() const {
    return impl_->screen;
}
void UiSystem::setTextureHost(TextureHost* host) {
    impl_->host = host ? host : &impl_->nullHost;
}
void UiSystem::setWorldCamera(const Mat4& viewProjection) {
    impl_->viewProjection = viewProjection;
}
void UiSystem::setDragThreshold(float pixels) {
    impl_->pointers.setDragThreshold(pixels);
}

// World-space canvases are seen through the main camera when there is one; without one the
// camera last given to setWorldCamera stays.
void UiSystem::updateLayout(World& world) {
    if (const render::Camera* camera = render::Camera::main()) {
        const render::ViewProjection vp = camera->viewProjection();
        impl_->viewProjection = vp.projection * vp.view;
    }
    impl_->collect(world);
    // The clips were read before the layout, which may have moved a mask.
    if (impl_->layout()) impl_->recollect(false);
}

void UiSystem::beginFrame(World& world) {
    updateLayout(world);
    if (Input* input = world.service<Input>())
        impl_->pointers.update(*input, [&](Vec2 p) {
            Graphic* top = impl_->topHit(p);
            return top ? &top->gameObject() : nullptr;
        });
}

const render::UiDrawList& UiSystem::drawList() {
    if (impl_->collected) {
        updateLayout(*impl_->collected);
        impl_->buildDrawList();
    }
    return impl_->drawList;
}

std::vector<Graphic*> UiSystem::raycast(World& world, Vec2 p) {
    updateLayout(world);
    return impl_->hits(p);
}

template <class Take>
void UiSystem::Impl::eachHit(Vec2 p, Take&& take) const {
    // Items are in drawing order per canvas, and canvases by sort order, so the reverse walk is
    // topmost first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->blocksHits || !it->graphic->raycastTarget() || !insideClip(it->clip, p)) continue;
        const CanvasView view = viewOf(*it->canvas);
        if (!nearRect(view, *it->rect, p)) continue;
        const auto local = toLocal(view, *it->rect, p);
        if (local && it->rect->rect().contains(*local) && !take(it->graphic)) return;
    }
}

std::vector<Graphic*> UiSystem::Impl::hits(Vec2 p) const {
    std::vector<Graphic*> out;
    eachHit(p, [&](Graphic* g) {
        out.push_back(g);
        return true;
    });
    return out;
}

Graphic* UiSystem::Impl::topHit(Vec2 p) const {
    Graphic* top = nullptr;
    eachHit(p, [&](Graphic* g) {
        top = g;
        return false;
    });
    return top;
}

bool UiSystem::isPointerOverInterface(int pointerId) const {
    return impl_->pointers.isOverInterface(pointerId);
}

std::optional<Vec2> UiSystem::screenToLocal(const RectTransform& rect, Vec2 p) const {
    const Canvas* canvas = impl_->canvasOf(rect);
    if (!canvas) return std::nullopt;
    return toLocal(impl_->viewOf(*canvas), rect, p);
}

std::optional<Vec2> UiSystem::localToScreen(const RectTransform& rect, Vec2 local) const {
    const Canvas* canvas = impl_->canvasOf(rect);
    if (!canvas) return std::nullopt;
    return impl_->viewOf(*canvas).toScreen(rect.localToWorld(local));
}

std::optional<Vec2> UiSystem::screenPointOf(GameObject& object) const {
    const auto* rt = object.getComponent<RectTransform>();
    if (!rt || !object.activeInHierarchy()) return std::nullopt;
    return localToScreen(*rt, rt->rect().center());
}

std::optional<Vec4> UiSystem::screenRectOf(GameObject& object) const {
    const auto* rt = object.getComponent<RectTransform>();
    if (!rt || !object.activeInHierarchy()) return std::nullopt;
    const UiRectF r = rt->rect();
    Vec2 low{0, 0}, high{0, 0};
    bool first = true;
    for (const Vec2 corner : {r.min, Vec2(r.min.x, r.max().y), r.max(), Vec2(r.max().x, r.min.y)}) {
        const auto p = localToScreen(*rt, corner);
        if (!p) return std::nullopt;
        low = first ? *p : glm::min(low, *p);
        high = first ? *p : glm::max(high, *p);
        first = false;
    }
    return Vec4(low, high - low);
}

int UiSystem::layoutRuns() const {
    return impl_->layoutRuns;
}
int UiSystem::canvasLayouts() const {
    return impl_->canvasLayouts;
}
int UiSystem::drawListBuilds() const {
    return impl_->drawListBuilds;
}

}  // namespace platform::ui
