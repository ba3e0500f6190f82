/*
 * Draws one picture or shape at its object's world pose. Both draw and drawKey start from
 * computePose, which fits the picture into its size and refuses poses with nothing to show. After
 * that, draw takes one of three ways: a composite made against the reveal masks, a texture, or a
 * filled outline. drawKey follows the same branches and hashes what each would use, so a change to
 * what draw reads must be made there too. The composite in masked_ exists only while masking is in
 * use.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/masked_picture.h"
#include "platform/render/render_system.h"

namespace platform {

SpriteRenderer::SpriteRenderer() = default;
// Defined here rather than in the header because destroying masked_ needs the full MaskedPicture
// type, which the header only declares.
SpriteRenderer::~SpriteRenderer() = default;

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
    t.field("picture", &SpriteRenderer::picture)
        .field("size", &SpriteRenderer::size)
        .field("color", &SpriteRenderer::tint)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("cornerRadius", &SpriteRenderer::cornerRadius)
        .field("points", &SpriteRenderer::points)
        .field("maskInteraction", &SpriteRenderer::maskInteraction);
}

void SpriteRenderer::onEnable() { attach(engine()); }
void SpriteRenderer::onDisable() { detach(); }
void SpriteRenderer::onDestroy() { detach(); }
void SpriteRenderer::releaseGraphics() { masked_.reset(); }

void SpriteRenderer::setPicture(const Sprite& sprite) { picture = sprite; }

void SpriteRenderer::setPictureName(const std::string& name) { Sprite::assignOrWarn(name, picture, gameObject().name); }

void SpriteRenderer::setMaskInteraction(MaskInteraction m) {
    maskInteraction = m;
    // Without masking the composite has no use, so it is freed now rather than at the next draw.
    if (m == MaskInteraction::None) masked_.reset();
}

float SpriteRenderer::drawDepth() const { return transform().position().z; }

namespace {

// A pose past this many world units (or a scale past it) is no picture of the game; it is
// not drawn, so nothing downstream rounds an overflowing number to pixels.
constexpr float kMaxWorld = 1.0e6f;
// Any comparison with NaN is false, so the test is written as "within the limit" and not as "past
// the limit".
bool sane(float v) { return std::fabs(v) <= kMaxWorld; }  // false for NaN too
bool sane(Vec2 v) { return sane(v.x) && sane(v.y); }

}  // namespace

// Lets posed fill the pose, then checks its numbers. The products are checked as well as the
// factors: a size of 10000 and a scale of 10000 each pass, but together they make 100000000 units,
// past the limit.
bool SpriteRenderer::computePose(Graphics& graphics, SpritePose& pose) {
    if (!posed(graphics, pose)) return false;
    return sane(pose.position.x) && sane(pose.position.y) && sane(pose.position.z) && std::isfinite(pose.rotation) &&
           sane(pose.scale.x) && sane(pose.scale.y) && sane(pose.localSize) && sane(pose.localCenter) &&
           sane(pose.localSize.x * pose.scale.x) && sane(pose.localSize.y * pose.scale.y);
}

// Fills the pose from the transform and works out the local size for each kind of picture. False
// means there is nothing to draw, and the pose may then be only partly filled.
bool SpriteRenderer::posed(Graphics& graphics, SpritePose& pose) {
    const Transform& t = transform();
    pose.position = t.position();
    pose.rotation = t.rotationZ();
    pose.scale = t.lossyScale();
    pose.flipX = flipX;
    pose.flipY = flipY;
    pose.localCenter = {0, 0};
    switch (picture.kind) {
        case PictureKind::None: return false;
        case PictureKind::Emoji:
        case PictureKind::Png: {
            Vec2 natural;
            if (picture.kind == PictureKind::Emoji) {
                natural = graphics.emojiSize(picture.source);
            } else {
                CachedTexture tex = graphics.imageTexture(picture.source);
                natural = {static_cast<float>(tex.w), static_cast<float>(tex.h)};
            }
            // A picture without a natural size cannot be fitted; leaving here also keeps the
            // divisions below from dividing by zero.
            if (natural.x <= 0 || natural.y <= 0) return false;
            // The smaller ratio makes both sides fit and keeps the aspect. A 200 by 100 picture in
            // a size of 1 by 1 gives k = min(0.005, 0.01) = 0.005, so it is drawn 1 by 0.5.
            float k = std::min(size.x / natural.x, size.y / natural.y);
            pose.localSize = natural * k;
            return true;
        }
        case PictureKind::Polygon: {
            // Fewer than three points enclose no area; the check also guarantees that points[0]
            // exists.
            if (points.size() < 3) return false;
            Vec2 lo = points[0], hi = points[0];
            for (Vec2 p : points) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            // The box around the points gives centre and size. Points (0,0), (4,0) and (4,2) give
            // centre (2,1) and size (4,2). Points all on one horizontal or vertical line give a
            // zero side and are not drawn.
            pose.localCenter = (lo + hi) * 0.5f;
            pose.localSize = hi - lo;
            return pose.localSize.x > 0 && pose.localSize.y > 0;
        }
        default: pose.localSize = size; return size.x > 0 && size.y > 0;
    }
}

// The result is in local units, before the object's scale, and is zero whenever draw would refuse
// the pose.
Vec2 SpriteRenderer::drawnSize(Graphics& graphics) {
    SpritePose pose;
    return computePose(graphics, pose) ? pose.localSize : Vec2{0, 0};
}

void SpriteRenderer::draw(Graphics& graphics, const Camera& camera) {
    if (tint.a <= 0) return;
    SpritePose pose;
    if (!computePose(graphics, pose)) return;
    if (maskInteraction == MaskInteraction::None) {
        if (masked_) masked_.reset();
    } else if (RenderSystem* rs = renderSystem(); rs && !rs->masks().empty()) {
        // Made on first need and kept for later frames. When update gives no texture, nothing is
        // drawn: the return below keeps the unmasked picture from showing instead.
        if (!masked_) masked_ = std::make_unique<MaskedPicture>();
        PictureSource source{picture, cornerRadius, &points};
        if (const CachedTexture* tex = masked_->update(graphics, *rs, source, pose, maskInteraction, camera.pixelsPerUnit()))
            drawPicture(graphics, camera, *tex, pose);
        // With no masks present, a sprite visible outside masks goes on to the ordinary drawing
        // below, since no mask hides any part of it.
        return;
    } else if (maskInteraction == MaskInteraction::VisibleInsideMask) {
        return;  // no mask anywhere: nothing of it shows
    }
    if (picture.isShape()) {
        drawShape(graphics, camera, pose);
        return;
    }
    drawPicture(graphics, camera, pictureTexture(graphics, camera, pose), pose);
}

CachedTexture SpriteRenderer::pictureTexture(Graphics& graphics, const Camera& camera, const SpritePose& pose) {
    if (picture.kind != PictureKind::Emoji) return graphics.imageTexture(picture.source);
    // Rasterised at the size it is drawn: crisp at any scale, and no scaling each frame.
    const float ppu = camera.pixelsPerUnit();
    // The longer drawn side sets the raster size: a local size of 1 by 0.5 at scale 2 with 50
    // pixels per unit asks for 100 pixels.
    return graphics.emojiTexture(picture.source, std::max(std::fabs(pose.localSize.x * pose.scale.x),
                                                          std::fabs(pose.localSize.y * pose.scale.y)) * ppu);
}

// Adds what draw would use to the key and returns true, or returns false when masks are present
// and no key can stand for the result. A sprite that draws nothing still returns true, with a
// shorter key.
bool SpriteRenderer::drawKey(Graphics& graphics, const Camera& camera, DrawHasher& key) {
    if (maskInteraction == MaskInteraction::None) {
        if (masked_) masked_.reset();
    } else if (RenderSystem* rs = renderSystem(); rs && !rs->masks().empty()) {
        return false;  // the composite follows the masks
    }
    // The kind sits in the low byte and the interaction starts at bit 8, so the two cannot
    // overlap: kind 6 with interaction 1 gives 6 + 256 = 262.
    key.word(static_cast<std::uint64_t>(picture.kind) | static_cast<std::uint64_t>(maskInteraction) << 8);
    key.add(tint);
    if (tint.a <= 0) return true;
    SpritePose pose;
    if (!computePose(graphics, pose)) return true;
    key.add(pose.position);
    key.add(pose.rotation);
    key.add(pose.scale);
    key.add(pose.localCenter);
    key.add(pose.localSize);
    key.word(static_cast<std::uint64_t>(pose.flipX) | static_cast<std::uint64_t>(pose.flipY) << 1);
    if (picture.isShape()) {
        key.add(cornerRadius);
        if (picture.kind == PictureKind::Polygon) {
            // The count goes in before the raw bytes, so that lists of different lengths also
            // differ in this word.
            key.word(points.size());
            key.bytes(points.data(), points.size() * sizeof(Vec2));
        }
        return true;
    }
    if (maskInteraction == MaskInteraction::VisibleInsideMask) return true;  // drawn only inside masks
    key.text(picture.source);
    // Fetches the texture draw would use, so the key changes when that texture is replaced or an
    // emoji needs another raster size.
    CachedTexture tex = pictureTexture(graphics, camera, pose);
    key.add(tex.texture);
    key.add(tex.w);
    key.add(tex.h);
    return true;
}

// Hashes the settings alone, without the transform, the camera or any texture, so it needs no
// Graphics.
bool SpriteRenderer::stateKey(DrawHasher& key) const {
    key.word(static_cast<std::uint64_t>(picture.kind) | static_cast<std::uint64_t>(maskInteraction) << 8 |
             static_cast<std::uint64_t>(flipX) << 16 | static_cast<std::uint64_t>(flipY) << 17);
    key.text(picture.source);
    key.add(size);
    key.add(tint);
    // Going through 32 bits first keeps a negative order from filling the upper half of the word:
    // -1 becomes 4294967295.
    key.word(static_cast<std::uint64_t>(static_cast<std::uint32_t>(sortingOrder)));
    key.add(cornerRadius);
    key.word(points.size());
    key.bytes(points.data(), points.size() * sizeof(Vec2));
    return true;
}

void SpriteRenderer::drawPicture(Graphics& graphics, const Camera& camera, const CachedTexture& tex,
                                 const SpritePose& pose) {
    float r = pose.rotation * 3.14159265358979f / 180.0f, c = std::cos(r), s = std::sin(r);
    float fx = pose.flipX ? -1.0f : 1.0f, fy = pose.flipY ? -1.0f : 1.0f;
    // The local centre is scaled and mirrored first, then turned about the object's position.
    // Centre (2,1) with flipX, scale 1 and a rotation of 90 degrees becomes (-2,1), then an offset
    // of (-1,-2).
    float lx = pose.scale.x * fx * pose.localCenter.x, ly = pose.scale.y * fy * pose.localCenter.y;
    Vec3 centre{pose.position.x + c * lx - s * ly, pose.position.y + s * lx + c * ly, pose.position.z};
    Vec2 sc = camera.worldToScreen(centre);
    float ppu = camera.pixelsPerUnit();
    float w = std::fabs(pose.localSize.x * pose.scale.x) * ppu, h = std::fabs(pose.localSize.y * pose.scale.y) * ppu;
    // Width and height are absolute, so mirroring is passed separately. A negative scale and a
    // flip on the same axis cancel: scale -1 times flip -1 is 1, and the picture is not mirrored.
    graphics.drawTexture(tex, SDL_FRect{sc.x - w * 0.5f, sc.y - h * 0.5f, w, h}, -pose.rotation, tint,
                         pose.scale.x * fx < 0, pose.scale.y * fy < 0);
}

void SpriteRenderer::drawShape(Graphics& graphics, const Camera& camera, const SpritePose& pose) {
    const float ppu = camera.pixelsPerUnit();
    const Vec2 half = pose.localSize * 0.5f;
    const float pxRadius = std::max(std::fabs(half.x * pose.scale.x), std::fabs(half.y * pose.scale.y)) * ppu;
    // An unrotated rectangle needs no outline. Flips can be ignored here because it is symmetric
    // about its centre.
    if (picture.kind == PictureKind::Rect && pose.rotation == 0) {
        Vec2 sc = camera.worldToScreen(pose.position);
        float w = std::fabs(pose.localSize.x * pose.scale.x) * ppu, h = std::fabs(pose.localSize.y * pose.scale.y) * ppu;
        graphics.fillRect(SDL_FRect{sc.x - w * 0.5f, sc.y - h * 0.5f, w, h}, tint);
        return;
    }
    auto& pts = screenPoints_;
    switch (picture.kind) {
        case PictureKind::Rect: Graphics::roundedRectOutline(pts, half, 0, 0); break;
        case PictureKind::RoundedRect: {
            // The smaller axis scale sets the corner's pixel radius. A full circle's segments are
            // split over four corners, with at least 2 and at most 24 for each.
            float rpx = cornerRadius * std::min(std::fabs(pose.scale.x), std::fabs(pose.scale.y)) * ppu;
            Graphics::roundedRectOutline(pts, half, cornerRadius, std::clamp(Graphics::curveSegments(rpx) / 4, 2, 24));
            break;
        }
        case PictureKind::Circle: Graphics::ellipseOutline(pts, half, Graphics::curveSegments(pxRadius)); break;
        // Copied because the loop below overwrites every point with its screen position, and the
        // settings must stay in local units.
        case PictureKind::Polygon: pts.assign(points.begin(), points.end()); break;
        default: return;
    }
    float r = pose.rotation * 3.14159265358979f / 180.0f, c = std::cos(r), s = std::sin(r);
    float fx = pose.flipX ? -1.0f : 1.0f, fy = pose.flipY ? -1.0f : 1.0f;
    // Polygon points already carry their offset from the object's origin; adding the centre again
    // would shift them twice.
    bool centred = picture.kind != PictureKind::Polygon;
    for (Vec2& p : pts) {
        float lx = pose.scale.x * fx * (p.x + (centred ? pose.localCenter.x : 0));
        float ly = pose.scale.y * fy * (p.y + (centred ? pose.localCenter.y : 0));
        p = camera.worldToScreen(Vec3{pose.position.x + c * lx - s * ly, pose.position.y + s * lx + c * ly, 0});
    }
    // A polygon from data may be concave and takes the general fill; the other outlines are
    // convex.
    if (picture.kind == PictureKind::Polygon) graphics.fillPolygon(pts, tint);
    else graphics.fillConvexPolygon(pts, tint);
}

}  // namespace platform
