/*
 * Draws a path of world points as one tapered stroke, with count_ deciding how many stored points
 * are live. Loaded data passes through awake, which settles that count, and enabling attaches the
 * line for drawing. The two key methods hash what the stroke depends on, and draw projects the
 * live points and strokes them.
 */
#include "platform/render/line_renderer.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"

namespace platform {

void LineRenderer::describe(TypeBuilder<LineRenderer>& t) {
    t.field("positionCount", &LineRenderer::loadedCount_)
        .field("positions", &LineRenderer::positions)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("color", &LineRenderer::tint)
        .field("sortingOrder", &LineRenderer::sortingOrder);
}

void LineRenderer::awake() {
    // A loaded count of 2 with 5 points leaves 2 live; with none loaded (-1), all are, unless a
    // count was already set.
    if (loadedCount_ >= 0) setPositionCount(loadedCount_);
    else if (count_ == 0) count_ = static_cast<int>(positions.size());
    loadedCount_ = -1;
}

void LineRenderer::onEnable() { attach(engine()); }
void LineRenderer::onDisable() { detach(); }
void LineRenderer::onDestroy() { detach(); }

void LineRenderer::setPositionCount(int n) {
    count_ = std::max(n, 0);
    // Never shrinks: counts of 5, 2, then 5 bring points 2 to 4 back unchanged.
    if (static_cast<int>(positions.size()) < count_) positions.resize(static_cast<size_t>(count_));
}

void LineRenderer::setPosition(int index, Vec3 p) {
    if (index < 0 || index >= count_) return;
    positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::position(int index) const {
    if (index < 0 || index >= count_) return {};
    return positions[static_cast<size_t>(index)];
}

float LineRenderer::drawDepth() const { return transform().position().z; }

bool LineRenderer::drawKey(Graphics&, const Camera&, DrawHasher& key) {
    // positions is public and may be shorter than count_, so the smaller bounds the read.
    int n = std::min(count_, static_cast<int>(positions.size()));
    key.word(static_cast<std::uint64_t>(std::max(n, 0)));
    key.add(tint);
    key.add(startWidth);
    key.add(endWidth);
    if (n > 0) key.bytes(positions.data(), static_cast<std::size_t>(n) * sizeof(Vec3));
    return true;
}

bool LineRenderer::stateKey(DrawHasher& key) const {
    // The inner 32-bit casts stop a negative count's sign bits from spilling into the sorting
    // order's half.
    key.word(static_cast<std::uint64_t>(static_cast<std::uint32_t>(count_)) |
             static_cast<std::uint64_t>(static_cast<std::uint32_t>(sortingOrder)) << 32);
    key.add(tint);
    key.add(startWidth);
    key.add(endWidth);
    // Only the points drawn: a path keeps its capacity as it shrinks and grows again.
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count_, 0)), positions.size());
    key.word(n);
    key.bytes(positions.data(), n * sizeof(Vec3));
    return true;
}

void LineRenderer::draw(Graphics& graphics, const Camera& camera) {
    int n = std::min(count_, static_cast<int>(positions.size()));
    if (n <= 0 || tint.a <= 0) return;
    screen_.clear();
    for (int i = 0; i < n; ++i) screen_.push_back(camera.worldToScreen(positions[static_cast<size_t>(i)]));
    float ppu = camera.pixelsPerUnit();
    // Widths are world units: 0.1 at 100 pixels per unit strokes 10 pixels.
    graphics.drawPolyline(screen_, startWidth * ppu, endWidth * ppu, tint);
}

}  // namespace platform
