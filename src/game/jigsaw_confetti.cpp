/*
 * Flies paper bits over a UI rectangle: first a burst from the two lower corners, then an endless
 * fall from the top. Waking creates the bit objects; enabling measures the rectangle and launches
 * all of them again, so showing the object once more replays the burst. The per-frame update then
 * moves and turns the bits and copies the result to their UI objects. A bit that drops out below
 * is reused as rain, so the running effect creates no objects.
 */
#include "game/jigsaw_confetti.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/render/sprite.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace wobble {

using platform::Vec2;

namespace {

constexpr float kPi = 3.14159265f;
// Air slows the shot bits so they hang a moment at the top of their flight.
constexpr float kAirDrag = 0.9f;
constexpr float kRainFallSpeed = 260;

const platform::Color kDefaultColors[] = {
    {1.00f, 0.36f, 0.45f}, {1.00f, 0.80f, 0.20f}, {0.30f, 0.80f, 0.55f},
    {0.30f, 0.62f, 1.00f}, {0.75f, 0.45f, 1.00f}, {1.00f, 0.55f, 0.20f},
};

}  // namespace

void ConfettiBurst::describe(platform::TypeBuilder<ConfettiBurst>& t) {
    t.field("count", &ConfettiBurst::count).field("colors", &ConfettiBurst::colors).field("gravity", &ConfettiBurst::gravity);
}

float ConfettiBurst::random(float lo, float hi) { return lo + (hi - lo) * engine().randomValue(); }

void ConfettiBurst::awake() {
    // A negative count is taken as zero, since the cast to size_t would turn it into a huge size.
    const int n = count > 0 ? count : 0;
    bits_.resize(static_cast<size_t>(n));
    const size_t palette = colors.empty() ? std::size(kDefaultColors) : colors.size();
    for (int i = 0; i < n; ++i) {
        Bit& bit = bits_[static_cast<size_t>(i)];
        bit.object = engine().createObject("Bit" + std::to_string(i), &gameObject());
        bit.rect = bit.object->addComponent<platform::UiRect>();
        // Strips, squares and dots, as paper confetti comes.
        const int shape = i % 3;
        const float w = shape == 0 ? random(14, 20) : random(18, 28);
        const float h = shape == 0 ? random(30, 44) : w;
        bit.rect->setSizeDelta({w, h});
        auto* image = bit.object->addComponent<platform::UiImage>();
        image->raycastTarget = false;
        image->picture = platform::Sprite::shape(shape == 2 ? platform::PictureKind::Circle : platform::PictureKind::Rect);
        const size_t c = static_cast<size_t>(i) % palette;
        image->setColor(colors.empty() ? kDefaultColors[c] : colors[c]);
    }
}

void ConfettiBurst::onEnable() {
    platform::audio(engine()).play("confetti");
    const Vec2 size = platform::UiRect::sizeOf(gameObject());
    // An area without a size keeps the earlier half_. This must precede the loop, because shoot()
    // takes its start places from half_.
    if (size.x > 0 && size.y > 0) half_ = size * 0.5f;
    for (size_t i = 0; i < bits_.size(); ++i) {
        shoot(bits_[i], i % 2 == 0);
        place(bits_[i]);
    }
}

void ConfettiBurst::shoot(Bit& bit, bool fromLeft) {
    const float side = fromLeft ? -1.0f : 1.0f;
    // Positions count from the middle of the area: with half_.x = 500 a left bit starts between x
    // -500 and -375, and its x speed is positive, towards the middle.
    bit.position = {side * half_.x * random(0.75f, 1.0f), -half_.y * random(0.85f, 1.0f)};
    bit.velocity = {-side * random(150, 750), random(1500, 2500)};
    bit.angle = random(0, 360);
    bit.spin = random(-540, 540);
    bit.flip = random(0, 2 * kPi);
    bit.flipSpeed = random(4, 10);
    bit.sway = random(0, 2 * kPi);
}

void ConfettiBurst::rain(Bit& bit, bool anywhereOnScreen) {
    bit.position = {random(-half_.x, half_.x), anywhereOnScreen ? random(-half_.y, half_.y) : half_.y + random(20, 300)};
    bit.velocity = {0, -kRainFallSpeed * random(0.8f, 1.3f)};
}

void ConfettiBurst::place(const Bit& bit) {
    bit.rect->setAnchoredPosition(bit.position);
    platform::Transform& t = bit.object->transform();
    t.setLocalRotationZ(bit.angle);
    // The cosine narrows the bit to nothing at a quarter turn, then goes negative and mirrors it.
    t.setLocalScale({std::cos(bit.flip), 1, 1});
}

void ConfettiBurst::update() {
    const float dt = engine().deltaTime();
    // The exponential makes the slowdown independent of frame rate: two steps of 0.01 s damp as
    // much as one of 0.02 s.
    const float damping = std::exp(-kAirDrag * dt);
    for (Bit& bit : bits_) {
        // Falling paper soon reaches its own slow speed and flutters sideways.
        bit.velocity.y = std::max(bit.velocity.y - gravity * dt, -kRainFallSpeed * 1.5f);
        bit.velocity.x *= damping;
        bit.sway += dt * 2.5f;
        bit.position = bit.position + (bit.velocity + Vec2{std::sin(bit.sway) * 60, 0}) * dt;
        bit.angle += bit.spin * dt;
        bit.flip += bit.flipSpeed * dt;
        // The margin of 60 exceeds the longest strip (44), so the jump to the top happens out of
        // sight. Spin, flip and sway carry on, as rain() sets just position and velocity.
        if (bit.position.y < -half_.y - 60) rain(bit, false);
        place(bit);
    }
}

}  // namespace wobble
