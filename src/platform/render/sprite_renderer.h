#pragma once
// A picture in the world: drawn at its object's world position, rotation and scale,
// tinted by `color`, ordered by `sortingOrder`, optionally limited to (or kept out of)
// the reveal masks.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/appearance.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/render/drawable.h"
#include "platform/render/texture.h"
#include "platform/render/sprite.h"

namespace platform {

class MaskedPicture;

class SpriteRenderer : public Component, public Drawable, public Tintable, public PictureSwappable {
public:
    SpriteRenderer();
    ~SpriteRenderer() override;

    // --- settings ---------------------------------------------------------------------
    Sprite picture;                 // "picture"
    Vec2 size{1, 1};                // "size", world units; emoji and PNG keep their aspect inside it
    Color tint = Color::white();    // "color"
    int sortingOrder = 0;           // "sortingOrder"
    bool flipX = false, flipY = false;
    float cornerRadius = 0.1f;      // "cornerRadius", world units (roundedRect)
    std::vector<Vec2> points;       // "points", local units (polygon)
    MaskInteraction maskInteraction = MaskInteraction::None;  // "maskInteraction"

    static void describe(TypeBuilder<SpriteRenderer>& t);

    // --- game API -----------------------------------------------------------------------
    const Sprite& sprite() const { return picture; }
    void setPicture(const Sprite& sprite);
    void setSprite(const Sprite& sprite) { setPicture(sprite); }
    void setPictureName(const std::string& name) override;  // logs a warning for an unknown name
    Color color() const override { return tint; }
    void setColor(Color c) override { tint = c; }
    MaskInteraction maskInteractionMode() const { return maskInteraction; }
    void setMaskInteraction(MaskInteraction m);
    void setSortingOrder(int order) { sortingOrder = order; }
    void setSize(Vec2 s) { size = s; }
    void setFlip(bool x, bool y) { flipX = x, flipY = y; }

    // Size in local units the picture is drawn at (the aspect fit of an emoji or PNG in
    // `size`; `size` itself for shapes).
    Vec2 drawnSize(Graphics& graphics);

    // --- drawing ------------------------------------------------------------------------
    int drawLayer() const override { return kWorldDrawLayer; }
    int drawOrder() const override { return sortingOrder; }
    float drawDepth() const override;
    void draw(Graphics& graphics, const Camera& camera) override;
    bool drawKey(Graphics& graphics, const Camera& camera, DrawHasher& key) override;
    bool stateKey(DrawHasher& key) const override;
    void releaseGraphics() override;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The masked composite, while the sprite takes part in masking (tests look into it).
    const MaskedPicture* maskedPicture() const { return masked_.get(); }

private:
    bool computePose(Graphics& graphics, struct SpritePose& pose);  // false: nothing to draw
    bool posed(Graphics& graphics, struct SpritePose& pose);
    CachedTexture pictureTexture(Graphics& graphics, const Camera& camera, const SpritePose& pose);
    void drawPicture(Graphics& graphics, const Camera& camera, const CachedTexture& tex, const SpritePose& pose);
    void drawShape(Graphics& graphics, const Camera& camera, const SpritePose& pose);

    std::unique_ptr<MaskedPicture> masked_;
    std::vector<Vec2> screenPoints_;  // reused
};

}  // namespace platform
