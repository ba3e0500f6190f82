/*
 * Replays a draw list into the canvas, region by region or cut into bands for the worker pool.
 * draw() first stores the list, each command's texture pixels and, for large redraws, the bands in
 * members. drawRegion() then clears its rectangle to the background and goes through the commands
 * in list order, and execute() hands each one that touches it to the rasteriser with the clip.
 * Drawing a band only reads those members, so they must be complete before the pool starts.
 */
#include "platform/render/canvas/canvas_target.h"

#include <algorithm>

#include "platform/render/canvas/soft_copy.h"
#include "platform/render/canvas/soft_raster.h"
#include "platform/render/worker_pool.h"

namespace platform {

namespace {

// Below this many pixels a frame is drawn on the calling thread alone.
constexpr std::uint64_t kBandedPixels = 48 * 1024;
constexpr std::uint64_t kBandsPerFrame = 24;  // a few per thread, so one slow band holds no one up
constexpr int kMinBandRows = 8;

std::uint64_t area(const DrawRect& r) { return static_cast<std::uint64_t>(r.w) * static_cast<std::uint64_t>(r.h); }

// Strict comparison: rectangles that merely share an edge do not overlap.
bool overlaps(const DrawRect& a, const DrawRect& b) {
    return std::max(a.x, b.x) < std::min(a.x + a.w, b.x + b.w) && std::max(a.y, b.y) < std::min(a.y + a.h, b.y + b.h);
}

// Rectangles that do not meet give a width or height of 0, never a negative one.
DrawRect intersect(const DrawRect& a, const DrawRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void CanvasTarget::draw(const DrawList& list, std::span<const DrawRect> regions) {
    list_ = &list;
    resolved_.clear();
    for (const DrawList::Command& c : list.commands()) {
        Resolved r;
        // Looked up once per frame, before any band runs. An entry is pushed for failures too, so
        // that resolved_[i] stays matched to command i.
        r.ok = !c.texture || textures_.texels(c.texture, r.texels);
        resolved_.push_back(r);
    }
    std::uint64_t pixels = 0;
    for (const DrawRect& r : regions) pixels += area(r);
    if (!workers_ || workers_->threads() == 0 || pixels < kBandedPixels) {
        for (const DrawRect& r : regions) drawRegion(r);
        return;
    }
    // A single 640 x 480 region has 307200 pixels, so 12800 per band and 24 bands of 20 rows. The
    // minimum band height caps the count for wide, low regions.
    const std::uint64_t perBand = std::max<std::uint64_t>(pixels / kBandsPerFrame, 1);
    bands_.clear();
    for (const DrawRect& r : regions) {
        const int rows = std::max(1, static_cast<int>(area(r) / perBand));
        const int count = std::clamp(rows, 1, std::max(1, r.h / kMinBandRows));
        for (int k = 0; k < count; ++k) {
            // Each band ends where the next begins, so rounding leaves no gap: 25 rows in 3 bands
            // split at 8 and 16.
            const int y0 = r.y + r.h * k / count, y1 = r.y + r.h * (k + 1) / count;
            if (y1 > y0) bands_.push_back(DrawRect{r.x, y0, r.w, y1 - y0});
        }
    }
    // The callback captures nothing, so the target travels as the `self` pointer.
    workers_->run(static_cast<int>(bands_.size()),
                  [](void* self, int band) {
                      auto* t = static_cast<CanvasTarget*>(self);
                      t->drawRegion(t->bands_[static_cast<std::size_t>(band)]);
                  },
                  this);
}

void CanvasTarget::drawRegion(const DrawRect& r) {
    // Blend None replaces the last frame's pixels instead of mixing with them.
    soft::fillRect(canvas_, DrawRectF{float(r.x), float(r.y), float(r.w), float(r.h)}, list_->background(), DrawBlend::None,
                   soft::Box{r.x, r.y, r.x + r.w, r.y + r.h});
    const std::span<const DrawList::Command> commands = list_->commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const DrawList::Command& c = commands[i];
        if (!resolved_[i].ok || !overlaps(c.bounds, r)) continue;
        const DrawRect clip = c.hasClip ? intersect(c.clip, r) : r;
        if (clip.w > 0 && clip.h > 0) execute(c, resolved_[i], clip);
    }
}

void CanvasTarget::execute(const DrawList::Command& c, const Resolved& d, const DrawRect& clip) {
    const soft::Box box{clip.x, clip.y, clip.x + clip.w, clip.y + clip.h};
    switch (c.kind) {
        case DrawList::Kind::Fill:
            soft::fillRect(canvas_, c.dst, c.color, c.blend, box);
            break;
        case DrawList::Kind::Geometry:
            soft::drawTriangles(canvas_, list_->vertices() + c.firstVertex, static_cast<int>(c.vertexCount),
                                list_->indices() + c.firstIndex, static_cast<int>(c.indexCount),
                                c.texture ? &d.texels : nullptr, c.blend, box);
            break;
        case DrawList::Kind::Copy: {
            // Without a source rectangle the whole texture is copied.
            const DrawRect src = c.hasSrc ? c.src : DrawRect{0, 0, d.texels.width, d.texels.height};
            soft::copyTexture(canvas_, d.texels, src, c.dst, c.angle, c.flip, c.color, c.blend, box);
            break;
        }
    }
}

}  // namespace platform
