/*
 * Folds the pointer and back events queued since the last frame into one raw device state, then
 * derives two filtered views of it, one for the world and one for the UI. A capture that takes
 * effect at once reruns just the view step on the same raw state, so views can change in
 * mid-frame. The camera conversions flip y, since screen pixels grow down and world units grow up.
 */
#include "platform/core/input.h"

namespace platform {

void Input::queuePointerDown(Vec2 screen) { queue_.push_back({Kind::Down, screen}); }
void Input::queuePointerMove(Vec2 screen) { queue_.push_back({Kind::Move, screen}); }
void Input::queuePointerUp(Vec2 screen) { queue_.push_back({Kind::Up, screen}); }
void Input::queueBack() { queue_.push_back({Kind::Back, position_}); }

void Input::beginFrame() {
    rawPressed_ = rawReleased_ = rawBack_ = false;
    // Saved before applyViews overwrites held, as the release logic compares against last frame's
    // view.
    world_.heldBefore = world_.held;
    ui_.heldBefore = ui_.held;
    if (worldCaptureEnding_) worldCaptured_ = worldCaptureEnding_ = false;
    Vec2 before = position_;
    for (const Event& e : queue_) {
        switch (e.kind) {
            case Kind::Down:
                position_ = e.position;
                if (!rawHeld_) rawPressed_ = true;
                rawHeld_ = true;
                break;
            case Kind::Move: position_ = e.position; break;
            case Kind::Up:
                position_ = e.position;
                if (rawHeld_) rawReleased_ = true;
                rawHeld_ = false;
                break;
            case Kind::Back: rawBack_ = true; break;
        }
    }
    queue_.clear();
    rawDelta_ = position_ - before;
    // A hold that went down under a capture belongs to what took it, up to its release.
    if (!worldViewCaptured() && (rawPressed_ || !rawHeld_)) world_.staleHold = false;
    if (!captured_ && (rawPressed_ || !rawHeld_)) ui_.staleHold = false;
    applyViews();
}

void Input::setCaptured(bool captured) {
    if (captured_ == captured) return;
    captured_ = captured;
    applyViews();
}

void Input::setWorldCaptured(bool captured) {
    if (!captured) {
        // Just marks the end; beginFrame drops the capture before applying events, so a fresh
        // press in that frame reaches the world while a carried-over hold stays stale.
        worldCaptureEnding_ = worldCaptured_;
        return;
    }
    worldCaptureEnding_ = false;
    if (worldCaptured_) return;
    worldCaptured_ = true;
    applyViews();
}

void Input::applyViews() {
    applyView(world_, worldViewCaptured());
    applyView(ui_, captured_);
    back_ = !captured_ && rawBack_;
}

void Input::applyView(View& v, bool captured) const {
    if (captured) {
        v.staleHold = rawHeld_;
        v.held = v.pressed = false;
        v.released = v.heldBefore;
        v.delta = {};
        return;
    }
    bool seen = !v.staleHold;
    v.held = seen && rawHeld_;
    v.pressed = seen && rawPressed_;
    // rawPressed_ admits a tap that goes down and up within one frame, when heldBefore is still
    // false. A stale hold has neither, so its release stays hidden.
    v.released = seen && rawReleased_ && (v.heldBefore || rawPressed_);
    v.delta = rawDelta_;
}

Vec3 Camera::screenToWorld(Vec2 screen, float depth) const {
    // With the defaults this is 1920 / 10 = 192 pixels a unit, so screen x 1080 lies (1080 - 540)
    // / 192 = 2.8125 units right of centre.
    float ppu = pixelsPerUnit();
    return {centre.x + (screen.x - screenSize.x / 2) / ppu, centre.y + (screenSize.y / 2 - screen.y) / ppu, z + depth};
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    float ppu = pixelsPerUnit();
    return {(world.x - centre.x) * ppu + screenSize.x / 2, screenSize.y / 2 - (world.y - centre.y) * ppu};
}

}  // namespace platform
