/*
 * Pointer and back-key events wait in a queue until beginFrame folds them into raw device flags,
 * from which applyView derives what the game sees. A capture change derives that view again from
 * the same raw flags, so it takes effect within the current frame. The camera functions convert
 * between pixels and world units.
 */
#include "platform/core/input.h"

namespace platform {

void Input::queuePointerDown(Vec2 screen) { queue_.push_back({Kind::Down, screen}); }
void Input::queuePointerMove(Vec2 screen) { queue_.push_back({Kind::Move, screen}); }
void Input::queuePointerUp(Vec2 screen) { queue_.push_back({Kind::Up, screen}); }
void Input::queueBack() { queue_.push_back({Kind::Back, position_}); }

void Input::beginFrame() {
    rawPressed_ = rawReleased_ = rawBack_ = false;
    // Saved before applyView overwrites held_: a capture reports a release only if the game saw a
    // hold last frame.
    heldBefore_ = held_;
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
    if (!captured_ && (rawPressed_ || !rawHeld_)) staleHold_ = false;
    applyView();
}

void Input::setCaptured(bool captured) {
    if (captured_ == captured) return;
    captured_ = captured;
    applyView();
}

void Input::applyView() {
    if (captured_) {
        staleHold_ = rawHeld_;
        held_ = pressed_ = back_ = false;
        released_ = heldBefore_;
        delta_ = {};
        return;
    }
    bool seen = !staleHold_;
    held_ = seen && rawHeld_;
    pressed_ = seen && rawPressed_;
    // The stale mark is already cleared in the frame a hidden hold ends, so the last test keeps
    // its release hidden. A down and up within one frame still give both a press and a release.
    released_ = seen && rawReleased_ && (heldBefore_ || rawPressed_);
    back_ = rawBack_;
    delta_ = rawDelta_;
}

Vec3 Camera::screenToWorld(Vec2 screen, float depth) const {
    // By default 1920 / (2 * 5) = 192 pixels a unit, so pixel (0, 0) maps to x = -540 / 192 =
    // -2.8125, y = 960 / 192 = 5.
    float ppu = pixelsPerUnit();
    return {centre.x + (screen.x - screenSize.x / 2) / ppu, centre.y + (screenSize.y / 2 - screen.y) / ppu, z + depth};
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    float ppu = pixelsPerUnit();
    return {(world.x - centre.x) * ppu + screenSize.x / 2, screenSize.y / 2 - (world.y - centre.y) * ppu};
}

}  // namespace platform
