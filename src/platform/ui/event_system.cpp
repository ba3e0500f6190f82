/*
 * Turns the engine's pointer state into UI callbacks, one gesture at a time. update() runs
 * process() on a single system per engine; process() raycasts, then handles press, drag and
 * release in that order, so a press and a release in the same frame are both served. Handlers may
 * destroy objects or disable this system in mid-dispatch, so targets live in Ref members and are
 * read again through live() between sends. On quiet frames just the pointer position is stored,
 * and the raycast waits for hoveredObject().
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_graphic.h"

namespace platform {

namespace {

// Raw pointers in the order of enabling, shared by all engines. unregister() must take a system
// out before it dies, which is why disabling, destroying and the destructor all call it.
std::vector<EventSystem*>& enabledSystems() {
    static std::vector<EventSystem*> all;
    return all;
}

bool takes(const Component& c, unsigned event) {
    return c.type() && (c.type()->uiEvents & event) && c.isActiveAndEnabled();
}

// Treats an object waiting for destruction as already gone, so it gets no further events.
GameObject* live(const Ref<GameObject>& r) {
    GameObject* g = r.get();
    return g && !g->isDestroyPending() ? g : nullptr;
}

void call(Component& c, unsigned event, PointerEvent& e) {
    switch (event) {
        case kUiPointerDownEvent: c.onUiPointerDown(e); break;
        case kUiPointerUpEvent: c.onUiPointerUp(e); break;
        case kUiClickEvent: c.onUiClick(e); break;
        case kUiBeginDragEvent: c.onBeginDrag(e); break;
        case kUiDragEvent: c.onDrag(e); break;
        case kUiEndDragEvent: c.onEndDrag(e); break;
        case kUiDropEvent: c.onDrop(e); break;
        default: break;
    }
}

constexpr unsigned kAnyDrag = kUiBeginDragEvent | kUiDragEvent | kUiEndDragEvent;

}  // namespace

void EventSystem::describe(TypeBuilder<EventSystem>& t) { t.field("dragThreshold", &EventSystem::dragThreshold); }

EventSystem::~EventSystem() { unregister(); }

void EventSystem::onEnable() {
    if (registered_) return;
    enabledSystems().push_back(this);
    registered_ = true;
}

void EventSystem::onDisable() {
    unregister();
    // An open gesture is dropped silently: no pointer-up or end-drag is sent, and enabling again
    // starts without a press.
    pressActive_ = dragging_ = false;
    pressed_.reset();
    drag_.reset();
    hovered_.reset();
    hoverStale_ = false;
}

void EventSystem::onDestroy() { unregister(); }

void EventSystem::unregister() {
    if (!registered_) return;
    auto& all = enabledSystems();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    registered_ = false;
}

EventSystem* EventSystem::current(const Engine& engine) {
    // The list spans engines, so the engine is compared too; the first match in enabling order
    // wins.
    for (EventSystem* s : enabledSystems())
        if (s->gameObject().engine() == &engine && s->isActiveAndEnabled()) return s;
    return nullptr;
}

bool EventSystem::isCurrent() const { return current(engine()) == this; }

void EventSystem::update() {
    if (isCurrent()) process();
}

// --- raycast --------------------------------------------------------------------------------

bool EventSystem::drawnBefore(const GameObject* a, const GameObject* b) {
    // Builds the path from the root down to the object, so that two paths can be compared from
    // their common start.
    auto chain = [](const GameObject* g, std::vector<const GameObject*>& out) {
        out.clear();
        for (; g; g = g->parent()) out.push_back(g);
        std::reverse(out.begin(), out.end());
    };
    chain(a, chainA_);
    chain(b, chainB_);
    size_t k = 0;
    while (k < chainA_.size() && k < chainB_.size() && chainA_[k] == chainB_[k]) ++k;
    if (k == chainA_.size() || k == chainB_.size()) return chainA_.size() < chainB_.size();  // ancestors first
    // The paths part at k under a shared parent, so the sibling order of these two ancestors
    // decides for everything below them.
    if (k > 0) return chainA_[k]->siblingIndex() < chainB_[k]->siblingIndex();
    const auto& roots = engine().roots();
    auto index = [&](const GameObject* r) {
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == r) return i;
        return roots.size();
    };
    // Nothing shared: the objects stand under different roots, ranked by their place in the
    // engine's list. A root not found there ranks last.
    return index(chainA_[0]) < index(chainB_[0]);
}

void EventSystem::raycastAll(Vec2 screen, std::vector<UiGraphic*>& out) {
    out.clear();
    const Engine* mine = gameObject().engine();
    for (UiGraphic* g : UiGraphic::enabledGraphics()) {
        if (g->gameObject().engine() != mine || !g->isRaycastTarget() || !g->isShown()) continue;
        if (g->gameObject().isDestroyPending() || !g->hitTest(screen)) continue;
        // Checked last, so only graphics already under the pointer pay for the walk up their
        // parents.
        if (!groupEffectOf(g->gameObject()).blocksRaycasts) continue;
        out.push_back(g);
    }
    std::sort(out.begin(), out.end(), [this](UiGraphic* a, UiGraphic* b) {
        int oa = a->drawOrder(), ob = b->drawOrder();
        if (oa != ob) return oa > ob;
        if (&a->gameObject() == &b->gameObject()) return false;
        // The arguments are swapped because the topmost comes first: a precedes b when b is drawn
        // before a. Two graphics on one object compare equal above, as the sort needs a consistent
        // order.
        return drawnBefore(&b->gameObject(), &a->gameObject());
    });
}

GameObject* EventSystem::raycast(Vec2 screen) {
    raycastAll(screen, hits_);
    return hits_.empty() ? nullptr : &hits_.front()->gameObject();
}

GameObject* EventSystem::hoveredObject() {
    // Makes up the raycast that process() put off, at the stored position but against the scene as
    // it is now. The flag is cleared first, so later calls in the frame reuse the result.
    if (hoverStale_) {
        hoverStale_ = false;
        hovered_ = raycast(hoverPosition_);
    }
    return hovered_.get();
}

// --- delivery ---------------------------------------------------------------------------------

void EventSystem::fillEvent() {
    // Runs before each send, so a handler never sees a pointer to an object that an earlier
    // handler marked for destruction as pressed or dragged.
    event_.pressPosition = pressPosition_;
    event_.hitObject = hovered_.get();
    event_.pressedObject = live(pressed_);
    event_.draggedObject = dragging_ ? live(drag_) : nullptr;
    event_.dragging = dragging_;
    event_.used = false;
}

bool EventSystem::send(GameObject* target, unsigned event) {
    if (!target || target->isDestroyPending()) return false;
    fillEvent();
    // A handler may destroy the target. The token outlives it and is tested before target is
    // touched again; the index and fresh size cope with a component list that changes during a
    // call.
    std::shared_ptr<LifeToken> alive = target->lifeToken();
    bool took = false;
    for (size_t i = 0; alive->object && i < target->components().size(); ++i) {
        Component& c = *target->components()[i];
        if (!takes(c, event)) continue;
        took = true;
        call(c, event, event_);
        if (event_.used) break;
    }
    return took;
}

GameObject* EventSystem::bubble(GameObject* from, unsigned event) {
    for (GameObject* g = from; g; g = g->parent())
        if (send(g, event)) return g;
    return nullptr;
}

GameObject* EventSystem::handlerOf(GameObject* from, unsigned events) {
    for (GameObject* g = from; g; g = g->parent()) {
        // A dying object ends the search, while bubble() passes over it and goes on to its parent.
        if (g->isDestroyPending()) return nullptr;
        for (auto& c : g->components())
            if (takes(*c, events)) return g;
    }
    return nullptr;
}

void EventSystem::process() {
    Input& input = engine().input();
    const Vec2 position = input.pointerPosition();
    event_.position = position;
    event_.delta = input.uiPointerDelta();
    // A held pointer whose press has no UI drag to start or move sends nothing either (a
    // rub or a drag in the world holds it for hundreds of frames).
    bool sends = input.uiPointerPressed() || input.uiPointerReleased();
    // These tests mirror the drag branch further down and must stay in step with it, or a drag
    // step would be lost before reaching it. With a threshold of 10, a move of (6, 8) has length
    // 10 and is enough.
    if (!sends && pressActive_) {
        if (live(drag_)) {
            const bool held = input.uiPointerHeld();
            sends = dragging_ ? held || !(event_.delta == Vec2{})
                              : held && (position - pressPosition_).length() >= dragThreshold;
        }
    }
    if (!sends) {
        hoverPosition_ = position;
        hoverStale_ = true;
        return;
    }
    hoverStale_ = false;
    GameObject* hit = raycast(position);
    hovered_ = hit;

    if (input.uiPointerPressed()) {
        // Set even when nothing was hit, so the release still goes through the clean-up at the
        // end.
        pressActive_ = true;
        dragging_ = false;
        eligibleForClick_ = true;
        pressPosition_ = position;
        pressed_.reset();
        drag_.reset();
        GameObject* pressed = bubble(hit, kUiPointerDownEvent);
        if (!pressed) pressed = handlerOf(hit, kUiClickEvent);
        pressed_ = pressed;
        drag_ = handlerOf(hit, kAnyDrag);
    }

    if (pressActive_) {
        GameObject* dragged = live(drag_);
        const bool held = input.uiPointerHeld();
        if (held && dragged && !dragging_ && (position - pressPosition_).length() >= dragThreshold) {
            GameObject* pressed = live(pressed_);
            if (pressed && pressed != dragged) {
                // Sent while dragging_ is still false, so the pressed object sees its press end
                // before any drag exists.
                send(pressed, kUiPointerUpEvent);
                eligibleForClick_ = false;
                pressed_.reset();
            }
            dragging_ = true;
            send(dragged, kUiBeginDragEvent);
            // drag_ is read again because the begin handler may have destroyed the object or
            // disabled this system, which clears it; send() ignores null.
            send(live(drag_), kUiDragEvent);
        } else if (dragging_ && dragged && (held || !(event_.delta == Vec2{}))) {
            send(dragged, kUiDragEvent);
        }
    }

    if (input.uiPointerReleased() && pressActive_) {
        GameObject* pressed = live(pressed_);
        if (pressed) {
            send(pressed, kUiPointerUpEvent);
            // The release hit must lead to the same click handler as the press. pressed_ is read
            // again since the pointer-up handler may have destroyed the object.
            if (eligibleForClick_ && handlerOf(hit, kUiClickEvent) == pressed) send(live(pressed_), kUiClickEvent);
        }
        // Tests the member, not a saved copy: if the up or click handler disabled this system, no
        // drop or end-drag follows.
        if (dragging_) {
            bubble(hit, kUiDropEvent);
            send(live(drag_), kUiEndDragEvent);
        }
        pressActive_ = dragging_ = eligibleForClick_ = false;
        pressed_.reset();
        drag_.reset();
        // Refreshes event_ so it keeps no pointers to the pressed or dragged object of the
        // finished gesture.
        fillEvent();
    }
}

}  // namespace platform
