#pragma once
// Pointer and back-key state for the current frame. Positions are screen pixels in the
// 1080x1920 portrait reference space, origin at the top-left corner, y growing down.
// A person's input (SDL events) and injected input (tests, the autoplayer) take the same
// path: events are queued and applied at the start of the next frame.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reference_screen.h"

namespace platform {

class Input {
public:
    // The pointer as the world sees it (levels, colliders, covers).
    bool pointerHeld() const { return world_.held; }
    bool pointerPressed() const { return world_.pressed; }    // went down this frame
    bool pointerReleased() const { return world_.released; }  // went up this frame
    Vec2 pointerPosition() const { return position_; }
    Vec2 pointerDelta() const { return world_.delta; }
    bool backPressed() const { return back_; }
    // The pointer as the UI sees it: the same, but through a world capture.
    bool uiPointerHeld() const { return ui_.held; }
    bool uiPointerPressed() const { return ui_.pressed; }
    bool uiPointerReleased() const { return ui_.released; }
    Vec2 uiPointerDelta() const { return ui_.delta; }

    // Something drawn over the game (a full-screen ad, a tapped banner) takes the pointer:
    // while captured the game reads the pointer as up (a hold in progress ends with a
    // release) and the back key as not pressed. The device's own state stays readable.
    void setCaptured(bool captured);
    bool captured() const { return captured_; }
    // The game's own UI covers the world (a popup, a loading overlay): the world reads the
    // pointer as up, as under a capture, while the UI on top keeps it. Taking effect at once,
    // let go at the next frame, so the tap that closes the popup never reaches the world.
    void setWorldCaptured(bool captured);
    bool worldCaptured() const { return worldCaptured_; }
    bool rawPointerHeld() const { return rawHeld_; }
    bool rawPointerPressed() const { return rawPressed_; }
    bool rawPointerReleased() const { return rawReleased_; }
    bool rawBackPressed() const { return rawBack_; }

    void queuePointerDown(Vec2 screen);
    void queuePointerMove(Vec2 screen);
    void queuePointerUp(Vec2 screen);
    void queueBack();

    // Applies the queued events; called by the engine at the start of each frame.
    void beginFrame();

private:
    enum class Kind { Down, Move, Up, Back };
    struct Event {
        Kind kind;
        Vec2 position;
    };
    // One reader's view of the pointer this frame.
    struct View {
        bool held = false, pressed = false, released = false;
        bool heldBefore = false;  // as this reader saw it last frame
        bool staleHold = false;   // the pointer went down while captured and is still down
        Vec2 delta{};
    };
    // The views of this frame from the device state and the captures.
    void applyViews();
    void applyView(View& view, bool captured) const;
    bool worldViewCaptured() const { return captured_ || worldCaptured_; }

    std::vector<Event> queue_;
    bool rawHeld_ = false, rawPressed_ = false, rawReleased_ = false, rawBack_ = false;
    bool back_ = false;
    View world_, ui_;
    bool captured_ = false;
    bool worldCaptured_ = false;
    bool worldCaptureEnding_ = false;  // let go, but held until the next frame begins
    Vec2 rawDelta_{};
    Vec2 position_ = kReferenceScreenSize * 0.5f;
};

// The main camera: orthographic, 10 world units high, centred on the origin, looking
// along +z from z = -10. A layout may move it (`centre`) or widen its view.
struct Camera {
    float orthographicSize = 5;  // half the height in world units
    Vec2 screenSize = kReferenceScreenSize;
    float z = -10;
    Vec2 centre{0, 0};  // the world point at the middle of the screen

    float pixelsPerUnit() const { return screenSize.y / (2 * orthographicSize); }
    // Screen pixels to world; `depth` units in front of the camera (default: the z = 0 plane).
    Vec3 screenToWorld(Vec2 screen, float depth = 10) const;
    Vec2 worldToScreen(Vec3 world) const;
};

}  // namespace platform
