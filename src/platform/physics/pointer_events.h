#pragma once
// World pointer events through the collider under the pointer, run by the physics system
// each frame after its contact events. The pointer's screen position is turned into a
// world point by the main camera and the collider there is picked as by
// PhysicsSystem::overlapPoint (closest to the camera, then drawn on top). Every component
// (enabled or not) of the picked collider's object is called. As on a touch screen there
// is no hover: the pointer is under nothing unless it is held (or pressed this frame).
//   onPointerEnter  the frame the object becomes the one under the pointer,
//   onPointerOver   every frame it is under the pointer, the enter frame included,
//   onPointerExit   the frame it stops being under the pointer.
// A press gives onPointerDown to the object under the pointer; that object then gets
// onPointerDrag every later frame while the pointer stays held, wherever the pointer is
// (not in the press frame itself), and onPointerUp on release, wherever that happens.
// Down, drag and up come before enter, over and exit in a frame. Objects that are
// inactive or destroyed get nothing.
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace platform {

class Engine;
class PhysicsSystem;

class PointerEvents {
public:
    void update(Engine& engine, PhysicsSystem& physics);

    GameObject* hovered() const { return hovered_.get(); }  // under the pointer
    GameObject* pressed() const { return pressed_.get(); }  // got the down of the held pointer

private:
    Ref<GameObject> hovered_;
    Ref<GameObject> pressed_;
};

}  // namespace platform
