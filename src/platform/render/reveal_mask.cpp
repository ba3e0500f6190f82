/*
 * Snapshots a mask's pose and settings and turns them into coverage values. refreshFrame takes the
 * snapshot and derives the world-to-unit map; worldBounds and sampler read that snapshot, so
 * refreshFrame has to run first for them to match the object. The resulting MaskSampler then gives
 * the coverage of one point in unit space at a time.
 */
#include "platform/render/reveal_mask.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"

namespace platform {

bool parseMaskShape(std::string_view name, MaskShape& out) {
    if (name == "circle") out = MaskShape::Circle;
    else if (name == "rect") out = MaskShape::Rect;
    else if (name == "picture") out = MaskShape::Picture;
    else return false;
    return true;
}

void RevealMask::describe(TypeBuilder<RevealMask>& t) {
    t.field("shape", &RevealMask::shape)
        .field("size", &RevealMask::size)
        .field("picture", &RevealMask::picture)
        .field("alphaCutoff", &RevealMask::alphaCutoff);
}

void RevealMask::onEnable() {
    if (auto* rs = engine().system<RenderSystem>()) rs->addMask(this);
}

void RevealMask::onDisable() {
    if (system_) system_->removeMask(this);
}

void RevealMask::onDestroy() {
    if (system_) system_->removeMask(this);
}

// The comparison is exact, so the smallest move counts as a change. When nothing differs, frame_
// is still right and is not recomputed.
bool RevealMask::refreshFrame() {
    const Transform& t = transform();
    Vec3 pos = t.position();
    float rot = t.rotationZ();
    Vec3 scale = t.lossyScale();
    if (seen_ && pos == pos_ && rot == rot_ && scale == scale_ && !shapeChanged()) return false;
    seen_ = true;
    pos_ = pos, rot_ = rot, scale_ = scale, sizeSeen_ = size, shapeSeen_ = shape, cutoffSeen_ = alphaCutoff;
    // shapeChanged ignores the picture for other shapes, and a later switch to Picture counts as a
    // change that brings this copy.
    if (shape == MaskShape::Picture) pictureSeen_ = picture;
    float w = scale.x * size.x, h = scale.y * size.y;
    frame_ = {};
    if (std::fabs(w) > 1e-6f && std::fabs(h) > 1e-6f) {
        float r = rot * 3.14159265358979f / 180.0f, c = std::cos(r), s = std::sin(r);
        // Undoes the rotation, then divides by the scaled size. With w = 2, no rotation and pos.x
        // = 3, a is 0.5 and tx is -1.5, so world x 4 maps to 0.5, the mask's edge.
        frame_.a = c / w, frame_.b = s / w;
        frame_.c = -s / h, frame_.d = c / h;
        frame_.tx = -(frame_.a * pos.x + frame_.b * pos.y);
        frame_.ty = -(frame_.c * pos.x + frame_.d * pos.y);
        frame_.empty = false;
    }
    return true;
}

void RevealMask::worldBounds(float& minX, float& minY, float& maxX, float& maxY) const {
    float r = rot_ * 3.14159265358979f / 180.0f, c = std::cos(r), s = std::sin(r);
    float hw = std::fabs(scale_.x * sizeSeen_.x) * 0.5f, hh = std::fabs(scale_.y * sizeSeen_.y) * 0.5f;
    // Half extents of the turned box: hw = 1 and hh = 0.5 at 90 degrees give ex = 0.5 and ey = 1.
    float ex = std::fabs(c) * hw + std::fabs(s) * hh, ey = std::fabs(s) * hw + std::fabs(c) * hh;
    minX = pos_.x - ex, maxX = pos_.x + ex;
    minY = pos_.y - ey, maxY = pos_.y + ey;
}

MaskSampler RevealMask::sampler(Graphics& graphics) const {
    MaskSampler s;
    s.shape = shapeSeen_;
    s.cutoff = alphaCutoff;
    if (s.shape == MaskShape::Picture) {
        if (pictureSeen_.kind == PictureKind::Emoji) s.surface = graphics.emojiSurface(pictureSeen_.source);
        else if (pictureSeen_.kind == PictureKind::Png) s.surface = graphics.imageSurface(pictureSeen_.source);
        if (s.surface && s.surface->w > 0 && s.surface->h > 0 && sizeSeen_.x > 0 && sizeSeen_.y > 0) {
            // The picture keeps its aspect inside the mask's size, like a sprite's.
            float k = std::min(sizeSeen_.x / static_cast<float>(s.surface->w), sizeSeen_.y / static_cast<float>(s.surface->h));
            // A 200x100 picture in a 1x1 mask gets k = 0.005, so fitX is 1 and fitY 0.5: it fills
            // the middle half of the height.
            s.fitX = static_cast<float>(s.surface->w) * k / sizeSeen_.x;
            s.fitY = static_cast<float>(s.surface->h) * k / sizeSeen_.y;
        }
    }
    return s;
}

int MaskSampler::sample(float u, float v, float soft) const {
    soft = std::max(soft, 1e-4f);
    float f = 0;
    switch (shape) {
        case MaskShape::Circle: {
            float d = std::sqrt(u * u + v * v);
            // The ramp is centred on the edge. With soft = 0.1, d = 0.45 gives full coverage, 0.5
            // gives half (128) and 0.55 gives none.
            f = (0.5f - d) / soft + 0.5f;
            break;
        }
        case MaskShape::Rect: {
            float d = std::min(0.5f - std::fabs(u), 0.5f - std::fabs(v));
            f = d / soft + 0.5f;
            break;
        }
        case MaskShape::Picture: {
            if (!surface) return 0;
            float px = (u / fitX + 0.5f) * static_cast<float>(surface->w);
            float py = (0.5f - v / fitY) * static_cast<float>(surface->h);
            if (px < 0 || py < 0 || px >= static_cast<float>(surface->w) || py >= static_cast<float>(surface->h)) return 0;
            const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<int>(py) * surface->pitch;
            float alpha = static_cast<float>(row[static_cast<int>(px) * 4 + 3]) / 255.0f;
            // Pictures ignore soft and ramp over 0.1 of alpha around the cutoff: at 0.2, alpha
            // 0.15 gives 0 and 0.25 gives 255.
            f = (alpha - cutoff) / 0.1f + 0.5f;
            break;
        }
    }
    return static_cast<int>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace platform
