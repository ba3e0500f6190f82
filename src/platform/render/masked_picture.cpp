/*
 * Works out a sprite's texels, gathers how far the reveal masks cover each one, and uploads the
 * picture with its alpha weighted by that coverage. update() drives it: prepareSource() settles
 * the grid and pixels, applyMask() raises coverage_ for masks not yet folded in and widens a dirty
 * rectangle, and composeArea() uploads that rectangle. The order matters, since the masks are
 * placed through origin_, ux_ and uy_, which depend on the grid size. The inputs of the last build
 * are remembered, so an unchanged sprite uploads nothing.
 */
#include "platform/render/masked_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/pictures/emoji_art.h"
#include "platform/render/render_system.h"
#include "platform/render/reveal_mask.h"

namespace platform {

namespace {

constexpr int kMaxShapeTexels = 512;
constexpr int kMaxPictureTexels = 1024;

// Shapes get a texel grid near their on-screen size, in steps so that a scale tween does
// not resize it every frame.
int shapeTexels(float pixels) {
    // Drops the fraction, then rounds up to a multiple of 16: 100.7 gives 115 / 16 * 16 = 112,
    // while 96.9 stays at 96. Zero ends at 16, so a shape never has an empty grid.
    int n = (static_cast<int>(std::fabs(pixels)) + 15) / 16 * 16;
    return std::clamp(n, 16, kMaxShapeTexels);
}

bool insidePolygon(const std::vector<Vec2>& p, float x, float y) {
    // Even-odd rule: each edge crossed by a ray to the right flips the result. An empty polygon
    // wraps p.size() - 1 but never enters the loop.
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        // A vertex level with the ray counts as below it, so a path passing through it is crossed
        // once. Horizontal edges fail the first test and never reach the division by their zero
        // height.
        if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x) in = !in;
    }
    return in;
}

}  // namespace

// Returns true when the grid or pixels were rebuilt, which makes update() start the coverage
// afresh. A picture without a surface leaves the size at zero, and update() then returns null.
bool MaskedPicture::prepareSource(Graphics& graphics, const PictureSource& source, const SpritePose& pose,
                                  float pixelsPerUnit) {
    const Sprite& pic = source.picture;
    const SDL_Surface* surface = nullptr;
    int w = 0, h = 0;
    // A vector emoji is rasterised at the size it is drawn, like an unmasked one: a
    // composite of the large raster costs megabytes per sprite and is only scaled down.
    const bool vector = pic.kind == PictureKind::Emoji && graphics.emojiHasArt(pic.source);
    if (vector) {
        const float onScreen =
            std::max(std::fabs(pose.localSize.x * pose.scale.x), std::fabs(pose.localSize.y * pose.scale.y)) * pixelsPerUnit;
        w = h = std::min(EmojiArt::stepPx(onScreen), Graphics::kEmojiSurfacePx);
    } else if (pic.kind == PictureKind::Emoji || pic.kind == PictureKind::Png) {
        surface = pic.kind == PictureKind::Emoji ? graphics.emojiSurface(pic.source) : graphics.imageSurface(pic.source);
        if (surface) {
            // Only ever shrinks: 2048 x 512 becomes 1024 x 256. The floor of 1 below keeps a very
            // thin picture from losing its short side.
            float k = std::min(1.0f, static_cast<float>(kMaxPictureTexels) / static_cast<float>(std::max(surface->w, surface->h)));
            w = std::max(1, static_cast<int>(static_cast<float>(surface->w) * k));
            h = std::max(1, static_cast<int>(static_cast<float>(surface->h) * k));
        }
    } else if (pic.isShape()) {
        w = shapeTexels(pose.localSize.x * pose.scale.x * pixelsPerUnit);
        h = shapeTexels(pose.localSize.y * pose.scale.y * pixelsPerUnit);
    }
    static const std::vector<Vec2> kNoPoints;
    const std::vector<Vec2>& points = source.points ? *source.points : kNoPoints;
    // Position and rotation are left out because they move texels without changing them. A shape
    // also compares its local size, in which its radius and edge distances are measured. valid_
    // turns true only at the end of update(), so before a first composite nothing passes as built.
    bool same = valid_ && w == w_ && h == h_ && pic == builtPicture_ && source.cornerRadius == builtRadius_ &&
                (pic.kind != PictureKind::Polygon || points == builtPoints_) &&
                (!pic.isShape() || pose.localSize == builtPose_.localSize);
    if (same) return false;

    w_ = w, h_ = h;
    builtPicture_ = pic;
    builtRadius_ = source.cornerRadius;
    builtPoints_ = points;
    // A picture used at its own size is read where it is: the cache keeps it.
    pictureSurface_ = surface && surface->w == w && surface->h == h ? surface : nullptr;
    // A shape is white: its coverage alone is kept, a quarter of the bytes.
    alphaOnly_ = pic.isShape();
    if (pictureSurface_) std::vector<std::uint8_t>().swap(source_);
    else source_.assign(static_cast<size_t>(w) * h * (alphaOnly_ ? 1 : 4), 0);
    if (vector) {
        if (SDL_Surface* raster = graphics.emojiRaster(pic.source, w)) {
            // The row copies assume exactly w texels, so a raster of another size is passed over
            // and source_ stays transparent. Rows go singly because the pitch may exceed w * 4.
            if (raster->w == w && raster->h == h)
                for (int y = 0; y < h; ++y)
                    std::memcpy(&source_[static_cast<size_t>(y) * w * 4], static_cast<const Uint8*>(raster->pixels) + y * raster->pitch,
                                static_cast<size_t>(w) * 4);
            SDL_FreeSurface(raster);
        }
    } else if (surface && !pictureSurface_) {
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const Uint8*>(surface->pixels) + (y * surface->h / h) * surface->pitch;
            for (int x = 0; x < w; ++x) {
                const Uint8* px = row + (x * surface->w / w) * 4;
                std::copy(px, px + 4, &source_[(static_cast<size_t>(y) * w + x) * 4]);
            }
        }
    } else if (pic.isShape() && w > 0 && h > 0) {
        // White shape coverage (tinted when drawn), in local units of the drawn rect.
        const Vec2 size = pose.localSize, centre = pose.localCenter;
        const float texel = std::max(size.x / static_cast<float>(w), size.y / static_cast<float>(h));
        const float radius = std::clamp(source.cornerRadius, 0.0f, std::min(size.x, size.y) * 0.5f);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float lx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) - 0.5f;
                // Texel rows run down while local y runs up, so row 0 gets the largest ly; the
                // minus sign in update()'s lh matches this.
                float ly = 0.5f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
                float a = 1;
                switch (pic.kind) {
                    case PictureKind::Circle: {
                        // d is 1 on the ellipse touching the rect's sides. With 64 texels a side,
                        // one texel is 2 / 64 in d, so coverage falls from 1 at d = 1 - 1/64 to 0
                        // at 1 + 1/64.
                        float d = std::sqrt(lx * lx * 4 + ly * ly * 4);
                        a = (1 - d) / (2.0f / static_cast<float>(std::min(w, h))) + 0.5f;
                        break;
                    }
                    case PictureKind::RoundedRect: {
                        // Signed distance to the rounded outline, negative inside. For size 10 x 6
                        // and radius 2, the middle of the right side has qx = 2 and qy = -1, so
                        // dist = 2 + 0 - 2 = 0 and coverage is one half.
                        float qx = std::fabs(lx * size.x) - (size.x * 0.5f - radius);
                        float qy = std::fabs(ly * size.y) - (size.y * 0.5f - radius);
                        float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
                        float dist = outside + std::min(std::max(qx, qy), 0.0f) - radius;
                        a = -dist / texel + 0.5f;
                        break;
                    }
                    case PictureKind::Polygon:
                        a = insidePolygon(points, centre.x + lx * size.x, centre.y + ly * size.y) ? 1.0f : 0.0f;
                        break;
                    default: break;
                }
                source_[static_cast<size_t>(y) * w + x] = static_cast<Uint8>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        }
    }
    return true;
}

void MaskedPicture::applyMask(Graphics& graphics, const RevealMask& mask, SDL_Rect& dirty) {
    const MaskFrame& f = mask.frame();
    if (f.empty || w_ <= 0 || h_ <= 0) return;
    // Zero when the sprite has collapsed to a line or point, as at scale 0; no world point can
    // then be mapped back to a texel.
    float det = ux_.x * uy_.y - uy_.x * ux_.y;
    if (std::fabs(det) < 1e-12f) return;
    // The mask's world bounds, in texel coordinates.
    float bx0, by0, bx1, by1;
    mask.worldBounds(bx0, by0, bx1, by1);
    float tx0 = 1e30f, ty0 = 1e30f, tx1 = -1e30f, ty1 = -1e30f;
    for (Vec2 corner : {Vec2{bx0, by0}, Vec2{bx1, by0}, Vec2{bx0, by1}, Vec2{bx1, by1}}) {
        Vec2 d = corner - origin_;
        // Solves d = ux_ * tx + uy_ * ty by Cramer's rule. All four corners are needed, since
        // under rotation any of them may be the extreme one.
        float tx = (d.x * uy_.y - d.y * uy_.x) / det, ty = (ux_.x * d.y - ux_.y * d.x) / det;
        tx0 = std::min(tx0, tx), tx1 = std::max(tx1, tx);
        ty0 = std::min(ty0, ty), ty1 = std::max(ty1, ty);
    }
    if (std::isnan(tx0) || std::isnan(tx1) || std::isnan(ty0) || std::isnan(ty1)) return;
    // Held to the grid (and a texel beyond) before rounding: a mask may reach far past it.
    const float gw = static_cast<float>(w_ + 1), gh = static_cast<float>(h_ + 1);
    // Casting a float beyond int's range is undefined. A mask wholly right of a 64-texel grid
    // clamps to 65, so x0 becomes 64, past x1 = 63, and the check below returns.
    tx0 = std::clamp(tx0, -1.0f, gw), tx1 = std::clamp(tx1, -1.0f, gw);
    ty0 = std::clamp(ty0, -1.0f, gh), ty1 = std::clamp(ty1, -1.0f, gh);
    int x0 = std::max(0, static_cast<int>(std::floor(tx0)) - 1), x1 = std::min(w_ - 1, static_cast<int>(std::ceil(tx1)));
    int y0 = std::max(0, static_cast<int>(std::floor(ty0)) - 1), y1 = std::min(h_ - 1, static_cast<int>(std::ceil(ty1)));
    if (x0 > x1 || y0 > y1) return;

    // Mask unit coordinates along texel rows and columns.
    float u0 = f.a * origin_.x + f.b * origin_.y + f.tx, v0 = f.c * origin_.x + f.d * origin_.y + f.ty;
    float dux = f.a * ux_.x + f.b * ux_.y, dvx = f.c * ux_.x + f.d * ux_.y;
    float duy = f.a * uy_.x + f.b * uy_.y, dvy = f.c * uy_.x + f.d * uy_.y;
    float soft = std::max(std::sqrt(dux * dux + dvx * dvx), std::sqrt(duy * duy + dvy * dvy));
    MaskSampler sampler = mask.sampler(graphics);
    for (int y = y0; y <= y1; ++y) {
        float cy = static_cast<float>(y) + 0.5f;
        std::uint8_t* row = &coverage_[static_cast<size_t>(y) * w_];
        for (int x = x0; x <= x1; ++x) {
            float cx = static_cast<float>(x) + 0.5f;
            int c = sampler.sample(u0 + dux * cx + duy * cy, v0 + dvx * cx + dvy * cy, soft);
            // The maximum forms the union: 200 under a later 120 stays 200, in either order. One
            // mask's share cannot be taken out again, so a removal needs coverage_ cleared.
            if (c > row[x]) row[x] = static_cast<std::uint8_t>(c);
        }
    }
    if (dirty.w <= 0) {
        dirty = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    } else {
        // Ends are exclusive: columns 2 to 4 joined with 8 to 9 give x = 2, w = 8. Texels in
        // between are composed again from unchanged coverage, to the same result.
        int ax1 = std::max(dirty.x + dirty.w, x1 + 1), ay1 = std::max(dirty.y + dirty.h, y1 + 1);
        dirty.x = std::min(dirty.x, x0), dirty.y = std::min(dirty.y, y0);
        dirty.w = ax1 - dirty.x, dirty.h = ay1 - dirty.y;
    }
}

// Row bands through a small buffer into the texture: a full-size copy of the composite
// would be one more picture's worth of memory per masked sprite.
void MaskedPicture::composeArea(Graphics& graphics, const SDL_Rect& area) {
    constexpr int kBandRows = 16;
    const bool inside = builtMode_ == MaskInteraction::VisibleInsideMask;
    band_.resize(static_cast<size_t>(area.w) * std::min(area.h, kBandRows) * 4);
    for (int top = area.y; top < area.y + area.h; top += kBandRows) {
        const int rows = std::min(kBandRows, area.y + area.h - top);
        for (int y = top; y < top + rows; ++y) {
            const std::uint8_t* cover = &coverage_[static_cast<size_t>(y) * w_];
            std::uint8_t* d = &band_[static_cast<size_t>(y - top) * area.w * 4];
            if (alphaOnly_) {
                const std::uint8_t* alpha = &source_[static_cast<size_t>(y) * w_];
                for (int x = area.x; x < area.x + area.w; ++x, d += 4) {
                    int keep = inside ? cover[x] : 255 - cover[x];
                    d[0] = d[1] = d[2] = 255;
                    // Adding 127 rounds to the nearest: alpha 200 with keep 128 is 25727 / 255 =
                    // 100. The mask goes into alpha alone; colour is not multiplied by it.
                    d[3] = static_cast<std::uint8_t>((alpha[x] * keep + 127) / 255);
                }
                continue;
            }
            const std::uint8_t* src = pictureSurface_
                                          ? static_cast<const std::uint8_t*>(pictureSurface_->pixels) +
                                                static_cast<size_t>(y) * pictureSurface_->pitch
                                          : &source_[static_cast<size_t>(y) * w_ * 4];
            for (int x = area.x; x < area.x + area.w; ++x, d += 4) {
                int keep = inside ? cover[x] : 255 - cover[x];
                const std::uint8_t* px = src + static_cast<size_t>(x) * 4;
                d[0] = px[0], d[1] = px[1], d[2] = px[2];
                d[3] = static_cast<std::uint8_t>((px[3] * keep + 127) / 255);
            }
        }
        graphics.updateTexture(texture_, SDL_Rect{area.x, top, area.w, rows}, band_.data(), area.w * 4);
    }
}

const CachedTexture* MaskedPicture::update(Graphics& graphics, RenderSystem& system, const PictureSource& source,
                                           const SpritePose& pose, MaskInteraction mode, float pixelsPerUnit) {
    // Has to run first: the geometry below uses the w_ and h_ it sets, and it must still see the
    // builtPose_ of the last rebuild.
    bool sourceChanged = prepareSource(graphics, source, pose, pixelsPerUnit);
    if (w_ <= 0 || h_ <= 0) return nullptr;
    bool full = sourceChanged || !valid_ || !(pose == builtPose_) || mode != builtMode_ ||
                system.maskRevision() != builtRevision_;
    const auto& masks = system.masks();
    if (full) {
        ++rebuilds_;
        builtPose_ = pose;
        builtMode_ = mode;
        builtRevision_ = system.maskRevision();
        // Texel -> world for the drawn rect, flips and the object's pose.
        float r = pose.rotation * 3.14159265358979f / 180.0f, c = std::cos(r), s = std::sin(r);
        float fx = pose.flipX ? -1.0f : 1.0f, fy = pose.flipY ? -1.0f : 1.0f;
        auto rotate = [&](float x, float y) { return Vec2{c * x - s * y, s * x + c * y}; };
        // World step of one texel before rotation: a local width of 2 at scale 1 on 64 texels
        // gives 2 / 64 = 0.03125. A flip negates it, so masks meet the mirrored picture.
        Vec2 lw{pose.scale.x * fx * pose.localSize.x / static_cast<float>(w_), 0};
        Vec2 lh{0, -pose.scale.y * fy * pose.localSize.y / static_cast<float>(h_)};
        ux_ = rotate(lw.x, lw.y);
        uy_ = rotate(lh.x, lh.y);
        Vec2 corner = rotate(pose.scale.x * fx * (pose.localCenter.x - pose.localSize.x * 0.5f),
                             pose.scale.y * fy * (pose.localCenter.y + pose.localSize.y * 0.5f));
        origin_ = Vec2{pose.position.x, pose.position.y} + corner;
        coverage_.assign(static_cast<size_t>(w_) * h_, 0);
        applied_ = 0;
    }
    SDL_Rect dirty{0, 0, 0, 0};
    for (size_t i = applied_; i < masks.size(); ++i) applyMask(graphics, *masks[i], dirty);
    applied_ = masks.size();
    // Also taken after release(), which drops just the texture: coverage_ and source_ are kept, so
    // the composite is uploaded again without rebuilding them.
    if (!texture_ || texture_.w() != w_ || texture_.h() != h_) {
        texture_ = graphics.createStreamingTexture(w_, h_);
        full = true;
    }
    if (!texture_) return nullptr;
    // Texels that no mask touches need writing too, as a new texture or an older composite holds
    // the wrong pixels there.
    if (full) dirty = {0, 0, w_, h_};
    if (dirty.w > 0 && dirty.h > 0) composeArea(graphics, dirty);
    valid_ = true;
    return &texture_.get();
}

}  // namespace platform
