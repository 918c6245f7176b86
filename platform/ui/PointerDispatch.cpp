/*
 * Keeps one State per pointer id and turns each update's touches or mouse into listener calls.
 * update() decides what acts as pointer 0 and hands the pointers to feed(), which hit-tests the
 * position, updates hovering, then picks press(), move() or release() by comparing the new held
 * flag with the stored one. Targets found at press stay in the State until release, so a drag
 * stays with what was pressed, whatever lies under the pointer later.
 */
#include "platform/ui/PointerDispatch.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace platform::ui {

namespace {

constexpr int kFirstExtraTouch = 1000;  // pointer ids of further touches: this + touch id

// The listener of type L on this object itself.
template <class L>
L* listenerOn(const GameObject& o) {
    // A disabled or inactive listener is passed over, so handlerOf goes on to the parents as if it
    // were not there.
    for (const auto& c : o.components())
        if (auto* l = dynamic_cast<L*>(c.get()); l && c->isActiveAndEnabled()) return l;
    return nullptr;
}

// The first object from `o` up through its parents with a listener of type L.
template <class L>
GameObject* handlerOf(GameObject* o) {
    for (; o; o = o->parentObject())
        if (listenerOn<L>(*o)) return o;
    return nullptr;
}

// Looks only at the object itself and does not climb. A drag target found through
// BeginDragListener that has no DragListener therefore gets no onDrag.
template <class L, class Call>
void notify(GameObject* o, Call&& call) {
    if (!o) return;
    if (L* l = listenerOn<L>(*o))
        o->world().guarded(*o, "a pointer notification", [&] { call(*l); });
}

std::vector<GameObject*> chain(GameObject* o) {
    std::vector<GameObject*> out;
    for (; o; o = o->parentObject()) out.push_back(o);
    return out;
}

bool contains(const std::vector<GameObject*>& v, GameObject* o) {
    return std::find(v.begin(), v.end(), o) != v.end();
}

}  // namespace

void PointerDispatch::update(const Input& input, const HitTest& hitTest) {
    const auto& touches = input.touches();
    auto listed = [&](int touchId) {
        return std::any_of(touches.begin(), touches.end(),
                           [&](const Touch& t) { return t.id == touchId; });
    };
    if (primaryTouch_ && !listed(*primaryTouch_)) primaryTouch_.reset();
    // The first finger down is the pointer (0) until it lifts; other fingers act on their own.
    if (!primaryTouch_ && !pointers_[0].held)
        for (const Touch& t : touches)
            if (t.phase == Touch::Phase::Began) {
                primaryTouch_ = t.id;
                break;
            }
    std::vector<int> seen;
    for (const Touch& t : touches) {
        // With touch 3 as the primary, touch 3 is fed as 0 and touch 4 as 1004.
        const int id = primaryTouch_ == t.id ? 0 : kFirstExtraTouch + t.id;
        seen.push_back(id);
        feed(id, t.position, t.phase != Touch::Phase::Ended, false, hitTest);
    }
    // The mouse is the pointer while no finger is; one never reported is no pointer.
    if (!primaryTouch_ && input.pointerReported())
        feed(0, input.pointerPosition(), input.pointerHeld(), true, hitTest);
    else if (!primaryTouch_)
        pointers_[0].over = false;
    // A further touch that left the list without an Ended phase is released here at its last
    // position, so its press does not stay open.
    for (auto& [id, s] : pointers_)
        if (id >= kFirstExtraTouch && s.held &&
            std::find(seen.begin(), seen.end(), id) == seen.end())
            feed(id, s.position, false, false, hitTest);
    std::erase_if(pointers_,
                  [](const auto& p) { return p.first >= kFirstExtraTouch && !p.second.held; });
}

PointerEvent PointerDispatch::eventFor(int id, const State& s, Vec2 position) const {
    return {id, position, position - s.position, s.pressPosition, s.dragging, s.pressed};
}

void PointerDispatch::feed(int id, Vec2 position, bool held, bool hovers, const HitTest& hitTest) {
    State& s = pointers_[id];
    GameObject* hit = hitTest(position);
    // Built before s.position is overwritten, because the delta is the new position minus the
    // stored one.
    PointerEvent e = eventFor(id, s, position);
    e.over = hit;
    // A touch only hovers while it is down; the mouse always does.
    hover(s, (hovers || held) ? hit : nullptr, e);
    if (held && !s.held)
        press(s, hit, e);
    else if (held)
        move(s, e);
    else if (s.held)
        release(s, hit, e);
    s.held = held;
    s.over = hit != nullptr;
    s.position = position;
}

void PointerDispatch::hover(State& s, GameObject* now, const PointerEvent& e) {
    GameObject* before = s.hovered.get();
    if (before == now) return;
    // Moving from one child to its sibling exits the first and enters the second; their shared
    // parent is in both chains and hears nothing.
    const auto oldChain = chain(before), newChain = chain(now);
    for (GameObject* o : oldChain)
        if (!contains(newChain, o))
            notify<PointerExitListener>(o, [&](auto& l) { l.onPointerExit(e); });
    for (GameObject* o : newChain)
        if (!contains(oldChain, o))
            notify<PointerEnterListener>(o, [&](auto& l) { l.onPointerEnter(e); });
    s.hovered = now;
}

void PointerDispatch::press(State& s, GameObject* hit, PointerEvent& e) {
    s.pressPosition = e.pressPosition = e.position;
    s.dragging = e.dragging = false;
    GameObject* down = handlerOf<PointerDownListener>(hit);
    s.clickTarget = handlerOf<PointerClickListener>(hit);
    // The climb for a BeginDragListener runs to the root before a DragListener is considered, so a
    // parent with the first wins over a nearer object with only the second.
    GameObject* drag = handlerOf<BeginDragListener>(hit);
    if (!drag) drag = handlerOf<DragListener>(hit);
    s.dragTarget = drag;
    // Without a down listener, the click listener stands for the pressed object.
    s.pressed = down ? down : s.clickTarget.get();
    e.pressed = s.pressed;
    notify<PointerDownListener>(down, [&](auto& l) { l.onPointerDown(e); });
}

void PointerDispatch::move(State& s, PointerEvent& e) {
    GameObject* target = s.dragTarget.get();
    if (!target) return;
    // Pressed at (100, 100) with a threshold of 10, reaching (106, 108) is a distance of exactly
    // 10 and starts the drag; the same event then also goes out as onDrag if the pointer moved.
    if (!s.dragging && glm::length(e.position - s.pressPosition) >= dragThreshold_) {
        s.dragging = e.dragging = true;
        notify<BeginDragListener>(target, [&](auto& l) { l.onBeginDrag(e); });
    }
    if (s.dragging && e.delta != Vec2(0, 0))
        notify<DragListener>(target, [&](auto& l) { l.onDrag(e); });
}

void PointerDispatch::release(State& s, GameObject* hit, PointerEvent& e) {
    // The search starts at the pressed object, so the release reaches it or its parents even when
    // the pointer has left.
    notify<PointerUpListener>(handlerOf<PointerUpListener>(s.pressed.get()),
                              [&](auto& l) { l.onPointerUp(e); });
    GameObject* click = s.clickTarget.get();
    // What is under the pointer must lead up to the same click listener: sliding off a button
    // before lifting cancels the click, sliding between its children does not.
    if (!s.dragging && click && handlerOf<PointerClickListener>(hit) == click)
        notify<PointerClickListener>(click, [&](auto& l) { l.onPointerClick(e); });
    if (s.dragging) notify<EndDragListener>(s.dragTarget.get(), [&](auto& l) { l.onEndDrag(e); });
    s.dragging = false;
    s.pressed = nullptr;
    s.clickTarget = nullptr;
    s.dragTarget = nullptr;
}

// An id with no entry, such as a further touch already lifted, counts as not over.
bool PointerDispatch::isOverInterface(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.over;
}

}  // namespace platform::ui
