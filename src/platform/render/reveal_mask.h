#pragma once
// A reveal mask: an invisible shape (circle or rect of `size`, or the alpha of a picture)
// that marks where sprites with maskInteraction visibleInsideMask are seen (the union of
// all active masks) and where visibleOutsideMask sprites are hidden. Masks are stamped at
// run time, often one a frame; masked sprites fold each new mask into their coverage once.
#include <string>

#include <SDL.h>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/render/sprite.h"

namespace platform {

class Graphics;
class RenderSystem;

enum class MaskShape { Circle, Rect, Picture };

bool parseMaskShape(std::string_view name, MaskShape& out);

template <>
struct FieldCodec<MaskShape> {
    static void load(MaskShape& out, JsonView j, LoadContext& ctx) {
        if (!j.is_string() || !parseMaskShape(j.get<std::string>(), out))
            ctx.fail("expected \"circle\", \"rect\" or \"picture\"");
    }
};

// Affine map from world to the mask's unit space (x, y in -0.5..0.5 across `size`).
struct MaskFrame {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // unit = [a b; c d] * world + t
    bool empty = true;                                  // zero size or scale: covers nothing
};

// Samples a mask's coverage (0..255) in its unit space; `soft` is the edge width there.
struct MaskSampler {
    MaskShape shape = MaskShape::Circle;
    const SDL_Surface* surface = nullptr;  // RGBA32, picture masks
    float fitX = 1, fitY = 1;              // share of the unit square the picture fills
    float cutoff = 0.2f;
    int sample(float u, float v, float soft) const;
};

class RevealMask : public Component {
public:
    MaskShape shape = MaskShape::Circle;  // "shape"
    Vec2 size{1, 1};                      // "size", world units before the object's scale
    Sprite picture;                       // "picture", for the picture shape
    float alphaCutoff = 0.2f;             // "alphaCutoff": picture alpha that counts as inside

    static void describe(TypeBuilder<RevealMask>& t);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Takes a fresh snapshot of the world pose and shape; true if it changed.
    bool refreshFrame();
    // Its shape settings differ from the last snapshot, or there is none yet (the pose is
    // the engine's to count).
    bool shapeChanged() const {
        return !seen_ || !(size == sizeSeen_ && shape == shapeSeen_ && alphaCutoff == cutoffSeen_ &&
                           (shape != MaskShape::Picture || picture == pictureSeen_));
    }
    const MaskFrame& frame() const { return frame_; }
    // World-space bounds from the last snapshot.
    void worldBounds(float& minX, float& minY, float& maxX, float& maxY) const;
    MaskSampler sampler(Graphics& graphics) const;

private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;
    MaskFrame frame_;
    Vec3 pos_{}, scale_{1, 1, 1};
    float rot_ = 0;
    Vec2 sizeSeen_{};
    MaskShape shapeSeen_ = MaskShape::Circle;
    Sprite pictureSeen_;
    float cutoffSeen_ = 0.2f;
    bool seen_ = false;
};

}  // namespace platform
