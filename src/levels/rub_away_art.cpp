/*
 * Turns the pointer's path into a row of stamp objects placed under this component's own object.
 * Each frame, update either drops the stroke, starts one with a single stamp, or fills the stretch
 * since the last remembered position, while stampAt discards points outside the area. last_ counts
 * only while stroking_ is true.
 */
#include "levels/rub_away_art.h"

#include <algorithm>
#include <cmath>

#include "levels/level_kit.h"
#include "platform/core/engine.h"

namespace wobble {

namespace {
// A stroke may jump far in one frame; this bounds the stamps one frame may add.
constexpr int kMostStampsPerFrame = 64;
}  // namespace

void RubAwayArt::describe(platform::TypeBuilder<RubAwayArt>& t) {
    t.field("stamp", &RubAwayArt::stamp)
        .field("art", &RubAwayArt::art)
        .field("area", &RubAwayArt::area)
        .field("spacing", &RubAwayArt::spacing);
}

bool RubAwayArt::inside(platform::Vec3 world) const {
    platform::Vec3 centre = transform().position();
    return std::abs(world.x - centre.x) <= area.x / 2 && std::abs(world.y - centre.y) <= area.y / 2;
}

void RubAwayArt::stampAt(platform::Vec3 world) {
    if (!inside(world)) return;
    if (platform::GameObject* mask = engine().instantiate(*stamp, &gameObject())) {
        mask->transform().setPosition(world);
        ++stamps_;
    }
}

void RubAwayArt::update() {
    const platform::Input& input = engine().input();
    const platform::GameObject* drawn = art.get();
    bool artShown = !drawn || drawn->activeInHierarchy();
    // A spacing of zero or NaN stops here, before the division by it below.
    if (!stamp || !(spacing > 0) || !artShown || (!input.pointerHeld() && !input.pointerPressed())) {
        stroking_ = false;
        return;
    }
    const platform::Vec3 world = pointerOnPicture(engine());
    if (!stroking_ || input.pointerPressed()) {
        stampAt(world);
        last_ = world;
        stroking_ = input.pointerHeld();
        return;
    }
    // Fill the stroke since the last stamp so a quick swipe leaves no gaps.
    float dx = world.x - last_.x, dy = world.y - last_.y;
    float length = std::sqrt(dx * dx + dy * dy);
    // last_ stays put here, so slow movement adds up over frames until it reaches one spacing.
    if (length < spacing) return;
    // A length of 0.5 with spacing 0.12 gives 4 steps, 0.125 apart, ending at the pointer. At the
    // cap the stamps spread wider instead of stopping short.
    int steps = std::min(kMostStampsPerFrame, static_cast<int>(length / spacing));
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        stampAt({last_.x + dx * t, last_.y + dy * t, 0});
    }
    last_ = world;
}

WOBBLE_COMPONENT(RubAwayArt)

}  // namespace wobble
