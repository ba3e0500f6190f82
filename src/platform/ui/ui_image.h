#pragma once
// A picture in the UI: an emoji ("emoji:⭐"), a PNG ("png:art/bar.png") or a shape
// ("shape:rect", "shape:roundedRect", "shape:circle"); no picture draws a plain
// rectangle. The picture fills the element's rectangle (emoji and PNG keep their aspect
// inside it with "preserveAspect"). "fillAmount" below 1 draws only that fraction of the
// picture: "fillMethod" "horizontal" grows from the left ("fillOrigin" "right": from the
// right), "vertical" from the bottom ("top": from the top). "uvRect" [x, y, w, h] shows only
// that part of an emoji or PNG (fractions of the picture, 0,0 its lower-left corner), as
// the pieces of a cut-up picture do.
#include <string>
#include <vector>

#include "platform/core/appearance.h"
#include "platform/render/texture.h"
#include "platform/render/sprite.h"
#include "platform/ui/ui_graphic.h"

namespace platform {

enum class FillMethod { Horizontal, Vertical };
// Start of the fill: Left/Bottom (0) or Right/Top (1).
enum class FillOrigin { Start, End };

class UiImage : public UiGraphic, public PictureSwappable {
public:
    Sprite picture;              // "picture"
    float cornerRadius = 0;      // "cornerRadius", UI units (roundedRect)
    bool preserveAspect = false;  // "preserveAspect"
    FillMethod fillMethod = FillMethod::Horizontal;  // "fillMethod"
    FillOrigin fillOrigin = FillOrigin::Start;       // "fillOrigin"
    Rect uvRect{0, 0, 1, 1};                         // "uvRect"

    static void describe(TypeBuilder<UiImage>& t);

    float fillAmount() const;  // 0..1
    void setFillAmount(float amount);  // kept within 0..1
    void setPicture(const Sprite& sprite) { picture = sprite; }
    const Sprite& sprite() const { return picture; }
    void setSprite(const Sprite& sprite) { picture = sprite; }
    void setPictureName(const std::string& name) override;  // warns on an unknown name

    // The local rectangle the picture takes (aspect kept if asked; `graphics` null: the
    // element's whole rectangle) and the filled part of it.
    Rect pictureRect(Graphics* graphics) const;
    Rect filledRect(Graphics* graphics) const;

    void draw(Graphics& graphics, const Camera& camera) override;
    bool drawKey(Graphics& graphics, const Camera& camera, DrawHasher& key) override;

protected:
    void ownSettingsKey(DrawHasher& key) const override;

private:
    static float onScreenPx(const Rect& whole, const ScreenMapping& mapping);
    Rect pictureRect(Graphics* graphics, const Rect& local) const;  // `local`: the element's rectangle
    CachedTexture textureFor(Graphics& graphics) const;  // at the emoji raster size
    CachedTexture textureFor(Graphics& graphics, float onScreenPx) const;
    float fillAmount_ = 1;
    std::vector<Vec2> outline_, clipped_, scratch_, screen_;
};

template <>
struct FieldCodec<Rect> {
    static void load(Rect& out, JsonView j, LoadContext& ctx);
};
template <>
struct FieldCodec<FillMethod> {
    static void load(FillMethod& out, JsonView j, LoadContext& ctx);
};
template <>
struct FieldCodec<FillOrigin> {
    static void load(FillOrigin& out, JsonView j, LoadContext& ctx);
};

}  // namespace platform
