#pragma once
// The UI input dispatcher. Each frame, from its own update (so it runs with the other
// components, after input and the physics system's pointer events), the current
// EventSystem finds the topmost raycast target under the pointer and delivers:
//
//   onUiPointerDown  on a press, bubbling from the hit object up its parents to the first
//                    object with a component that takes it; that object becomes the
//                    pressed object (when none takes it: the first that takes clicks).
//   onBeginDrag      once the pointer, still held, is dragThreshold pixels from where it
//                    went down; to the drag object (the first object from the hit upward
//                    taking any drag callback), then onDrag in the same frame. A drag
//                    that begins on another object than the pressed one cancels the
//                    press: the pressed object gets onUiPointerUp and no click.
//   onDrag           every later frame while dragging (and on release if the pointer moved).
//   onUiPointerUp    on release, to the pressed object.
//   onUiClick        then, if the release is over the same pressed object (the first
//                    object taking clicks from the release hit upward is it).
//   onDrop           then, if dragging: bubbling from the object under the pointer.
//   onEndDrag        last, to the drag object.
//
// "Takes" means the component's class overrides that callback (registered classes only;
// see ComponentType::uiEvents) and the component is active and enabled. Within an object
// components are called in order; a handler setting PointerEvent::used stops the rest.
// Raycast order: higher canvas sortingOrder first, then later in scene order first
// (children over parents, later siblings over earlier). Only raycast-target graphics shown
// in an enabled canvas count, and none below a CanvasGroup with blocksRaycasts false.
//
// It reads the pointer as the UI sees it (Input::uiPointer...): a popup that covers the world
// keeps its own buttons.
//
// Several EventSystems may exist; only the current one of its engine dispatches: the
// first one enabled that is still enabled.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "platform/ui/pointer_event.h"

namespace platform {

class UiGraphic;

class EventSystem : public Component {
public:
    float dragThreshold = 10;  // "dragThreshold", screen pixels

    static void describe(TypeBuilder<EventSystem>& t);

    static EventSystem* current(const Engine& engine);
    bool isCurrent() const;

    // The object of the topmost raycast target at a screen point (null: none).
    GameObject* raycast(Vec2 screen);
    // Every raycast target at the point, topmost first (reuses `out`).
    void raycastAll(Vec2 screen, std::vector<UiGraphic*>& out);

    // As of the last dispatch.
    bool isPointerOverUi() { return hoveredObject() != nullptr; }
    GameObject* hoveredObject();
    GameObject* pressedObject() const { return pressed_.get(); }
    GameObject* draggedObject() const { return dragging_ ? drag_.get() : nullptr; }
    bool dragging() const { return dragging_; }

    // One frame of dispatch; update() runs it when this is the current EventSystem.
    void process();

    void update() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    ~EventSystem() override;

private:
    bool send(GameObject* target, unsigned event);
    GameObject* bubble(GameObject* from, unsigned event);
    static GameObject* handlerOf(GameObject* from, unsigned events);
    void fillEvent();
    bool drawnBefore(const GameObject* a, const GameObject* b);
    void unregister();

    PointerEvent event_;
    std::vector<UiGraphic*> hits_;
    std::vector<const GameObject*> chainA_, chainB_;
    Ref<GameObject> hovered_, pressed_, drag_;
    Vec2 pressPosition_;
    // A frame without a press, a drag or a release sends nothing: the raycast for hovered_
    // waits until someone asks (it is most of a frame's cost on a busy canvas).
    Vec2 hoverPosition_;
    bool hoverStale_ = false;
    bool pressActive_ = false, dragging_ = false, eligibleForClick_ = false;
    bool registered_ = false;
};

}  // namespace platform
