#pragma once
// One masked sprite's picture with the reveal masks applied: the picture's pixels, the
// union coverage of the masks in the picture's own texel space, and the composite texture
// the sprite draws. New masks are folded in incrementally (cost: the mask's own area);
// a moved sprite, or a removed or moved mask, rebuilds it from scratch.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/graphics.h"
#include "platform/render/sprite.h"

namespace platform {

class RenderSystem;

// Where a sprite's picture lies: world pose, the drawn rect in local units, flips.
struct SpritePose {
    Vec3 position{};
    float rotation = 0;  // degrees, counter-clockwise
    Vec3 scale{1, 1, 1};
    Vec2 localCenter{};
    Vec2 localSize{1, 1};
    bool flipX = false, flipY = false;
    bool operator==(const SpritePose&) const = default;
};

// What a sprite shows, as far as its pixels go (tint is applied when drawing).
struct PictureSource {
    Sprite picture;
    float cornerRadius = 0;
    const std::vector<Vec2>* points = nullptr;  // polygon, local units
};

class MaskedPicture {
public:
    // Brings the composite up to date; returns it, or null when there is nothing to draw.
    const CachedTexture* update(Graphics& graphics, RenderSystem& system, const PictureSource& source,
                                const SpritePose& pose, MaskInteraction mode, float pixelsPerUnit);
    void release() { texture_.reset(); }

    // Coverage (0..255) of the masks at a texel; for tests.
    int coverageAt(int x, int y) const { return coverage_.empty() ? 0 : coverage_[static_cast<size_t>(y) * w_ + x]; }
    int width() const { return w_; }
    int height() const { return h_; }
    std::uint64_t rebuilds() const { return rebuilds_; }

private:
    bool prepareSource(Graphics& graphics, const PictureSource& source, const SpritePose& pose, float pixelsPerUnit);
    void applyMask(Graphics& graphics, const class RevealMask& mask, SDL_Rect& dirty);
    void composeArea(Graphics& graphics, const SDL_Rect& area);

    // Texel (x, y) centre -> world: origin_ + ux_ * (x + 0.5) + uy_ * (y + 0.5).
    Vec2 origin_{}, ux_{}, uy_{};
    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> source_;     // RGBA, unless read from the picture itself
    bool alphaOnly_ = false;               // source_ is a shape's coverage, one byte a texel
    const SDL_Surface* pictureSurface_ = nullptr;
    std::vector<std::uint8_t> coverage_;   // one byte a texel
    std::vector<std::uint8_t> band_;       // RGBA rows on their way to the texture
    OwnedTexture texture_;

    // What the current state was built from.
    Sprite builtPicture_;
    float builtRadius_ = -1;
    std::vector<Vec2> builtPoints_;
    SpritePose builtPose_;
    MaskInteraction builtMode_ = MaskInteraction::None;
    std::uint64_t builtRevision_ = 0;
    size_t applied_ = 0;
    bool valid_ = false;
    std::uint64_t rebuilds_ = 0;
};

}  // namespace platform
