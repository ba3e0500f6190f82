#pragma once
// What a UI callback (onUiPointerDown, onUiClick, onBeginDrag, onDrag, onEndDrag, onDrop...)
// learns about the pointer. Positions and movement are screen pixels like Input's: origin
// at the top-left corner, y growing down. UI layout (anchoredPosition) has y growing up;
// deltaUp() gives the movement in that direction.
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace platform {

struct PointerEvent {
    Vec2 position;       // where the pointer is now
    Vec2 delta;          // movement since the previous frame
    Vec2 pressPosition;  // where the press went down
    // Valid for the duration of the callback only.
    GameObject* hitObject = nullptr;      // topmost raycast target under the pointer (null: none)
    GameObject* pressedObject = nullptr;  // the object that took the press
    GameObject* draggedObject = nullptr;  // the object being dragged (null: no drag)
    bool dragging = false;                // a drag has begun
    // Set by a handler to keep the remaining components of the same object from this event.
    bool used = false;

    Vec2 deltaUp() const { return {delta.x, -delta.y}; }
};

}  // namespace platform
