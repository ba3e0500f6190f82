#include "platform/physics/pointer_events.h"

#include "platform/core/engine.h"
#include "platform/physics/component_calls.h"
#include "platform/physics/physics_system.h"

namespace platform {
namespace {

void send(const Ref<GameObject>& target, void (Component::*callback)()) {
    GameObject* object = target.get();
    if (!object || !object->activeInHierarchy()) return;
    callComponents(*object, [callback](Component& c) { (c.*callback)(); });
}

}  // namespace

void PointerEvents::update(Engine& engine, PhysicsSystem& physics) {
    Input& input = engine.input();
    bool down = input.pointerPressed();
    bool held = input.pointerHeld();
    // A finger has no hover: only a touching pointer is over anything. A mouse moving
    // with its button up must not reach the world, or passing over a goal would count.
    Collider2D* hit = nullptr;
    if (held || down) hit = physics.overlapPoint(engine.camera().screenToWorld(input.pointerPosition()).xy());
    Ref<GameObject> under(hit ? &hit->gameObject() : nullptr);
    // Released and pressed again within one frame: the earlier press ends first.
    if (down && held && input.pointerReleased() && pressed_) {
        Ref<GameObject> up = pressed_;
        pressed_.reset();
        send(up, &Component::onPointerUp);
    }
    if (down) {
        pressed_ = under;
        send(under, &Component::onPointerDown);
    }
    if (!held) {
        if (pressed_) {
            Ref<GameObject> up = pressed_;
            pressed_.reset();
            send(up, &Component::onPointerUp);
        }
        pressed_.reset();
    } else if (!down) {
        send(pressed_, &Component::onPointerDrag);
    }

    GameObject* now = under.get();
    if (now && now == hovered_.get()) {
        send(under, &Component::onPointerOver);
        return;
    }
    if (hovered_) {
        Ref<GameObject> left = hovered_;
        hovered_.reset();
        send(left, &Component::onPointerExit);
    }
    hovered_ = under;
    send(under, &Component::onPointerEnter);
    send(under, &Component::onPointerOver);
}

}  // namespace platform
