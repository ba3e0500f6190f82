#pragma once
// Behaviour attached to a GameObject. The engine calls, in this order: awake (creation,
// the first time the object is active), onEnable, start (once, before the component's
// first update), update and lateUpdate each frame, onDisable, onDestroy.
#include <string>

#include "platform/base/assert.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {

class Collider2D;
class Engine;
template <class T>
class TypeBuilder;
struct ComponentType;
struct PointerEvent;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const {
        WOBBLE_ASSERT(owner_, "a component used before it is added to an object");
        return *owner_;
    }
    Transform& transform() const { return gameObject().transform(); }
    const std::string& tag() const { return gameObject().tag; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Destroyed, though perhaps not yet deleted (that waits for the end of the frame).
    bool isDestroyed() const { return destroyed_; }

    // The registered type (name, fields, named methods); null for unregistered classes.
    const ComponentType* type() const { return type_; }
    std::string typeName() const;

    // Routines: owned by this component; they end when it is destroyed or its object
    // is deactivated, and when `link` says so once its object dies. The routine runs at
    // once up to its first wait.
    RoutineId startRoutine(Routine routine, RoutineLink link = {});
    void stopRoutine(RoutineId id);
    // Delayed call of a named method (see ComponentType::methods), after `seconds` of game time.
    void invoke(const std::string& method, float seconds);
    void cancelInvoke(const std::string& method = {});
    bool isInvoking(const std::string& method) const;

    // --- callbacks --------------------------------------------------------------------
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}

    // Pointer through the collider under the pointer (world objects).
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}  // each frame while held after a press on this object
    virtual void onPointerUp() {}
    virtual void onPointerEnter() {}
    virtual void onPointerOver() {}  // each frame while the pointer is over the collider
    virtual void onPointerExit() {}

    // 2D contacts: triggers when either collider is a trigger, solid otherwise.
    virtual void onTriggerEnter(Collider2D& /*other*/) {}
    virtual void onTriggerExit(Collider2D& /*other*/) {}
    virtual void onCollisionEnter(Collider2D& /*other*/) {}
    virtual void onCollisionExit(Collider2D& /*other*/) {}

    // UI events (through the UI event dispatcher's raycast).
    // UI layout: brings this object's pose up to date with its parent's (canvases and UI
    // rects do; walked from the root down before a UI element is drawn or hit-tested).
    virtual void refreshLayout() {}
    virtual void onUiPointerDown(PointerEvent&) {}
    virtual void onUiPointerUp(PointerEvent&) {}
    virtual void onUiClick(PointerEvent&) {}
    virtual void onBeginDrag(PointerEvent&) {}
    virtual void onDrag(PointerEvent&) {}
    virtual void onEndDrag(PointerEvent&) {}
    virtual void onDrop(PointerEvent&) {}

    Engine& engine() const;

private:
    friend class Engine;
    friend class GameObject;
    friend class Scheduler;
    friend class TreeBuilder;

    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // onEnable delivered and onDisable not yet
    bool destroyed_ = false;
};

}  // namespace platform
