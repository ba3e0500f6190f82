#include "platform/core/input.h"

namespace platform {

void Input::queuePointerDown(Vec2 screen) { queue_.push_back({Kind::Down, screen}); }
void Input::queuePointerMove(Vec2 screen) { queue_.push_back({Kind::Move, screen}); }
void Input::queuePointerUp(Vec2 screen) { queue_.push_back({Kind::Up, screen}); }
void Input::queueBack() { queue_.push_back({Kind::Back, position_}); }

void Input::beginFrame() {
    pressed_ = released_ = back_ = false;
    Vec2 before = position_;
    for (const Event& e : queue_) {
        switch (e.kind) {
            case Kind::Down:
                position_ = e.position;
                if (!held_) pressed_ = true;
                held_ = true;
                break;
            case Kind::Move: position_ = e.position; break;
            case Kind::Up:
                position_ = e.position;
                if (held_) released_ = true;
                held_ = false;
                break;
            case Kind::Back: back_ = true; break;
        }
    }
    queue_.clear();
    delta_ = position_ - before;
}

Vec3 Camera::screenToWorld(Vec2 screen, float depth) const {
    float ppu = pixelsPerUnit();
    return {(screen.x - screenSize.x / 2) / ppu, (screenSize.y / 2 - screen.y) / ppu, z + depth};
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    float ppu = pixelsPerUnit();
    return {world.x * ppu + screenSize.x / 2, screenSize.y / 2 - world.y * ppu};
}

}  // namespace platform
