/*
 * Loads, measures and draws a UI picture: a texture, a curved outline or a plain rectangle.
 * pictureRect places the whole picture inside the element, filledRect cuts the fill fraction out
 * of it, and draw maps that cut to texture pixels or clips the outline with it. drawKey follows
 * the same path without drawing and hashes the inputs draw uses, so a setting newly read by draw
 * has to be added there too. The outline vectors are members reused from one draw to the next.
 */
#include "platform/ui/ui_image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"
#include "platform/ui/ui_draw.h"

namespace platform {

void FieldCodec<Rect>::load(Rect& out, JsonView view, LoadContext& ctx) {
    const nlohmann::json& j = nlohmannOf(view);
    if (!j.is_array() || j.size() != 4) ctx.fail("expected [x, y, width, height]");
    for (const auto& v : j)
        if (!v.is_number()) ctx.fail("expected [x, y, width, height]");
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

void FieldCodec<FillMethod>::load(FillMethod& out, JsonView view, LoadContext& ctx) {
    const nlohmann::json& j = nlohmannOf(view);
    // The number is cast straight to the enum, so the order of the enumerators is part of the data
    // format. Other integers leave the string empty and end in the failure below.
    if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1)) {
        out = static_cast<FillMethod>(j.get<int>());
        return;
    }
    std::string s = j.is_string() ? j.get<std::string>() : std::string();
    if (s == "horizontal" || s == "Horizontal") out = FillMethod::Horizontal;
    else if (s == "vertical" || s == "Vertical") out = FillMethod::Vertical;
    else ctx.fail("expected \"horizontal\" or \"vertical\"");
}

void FieldCodec<FillOrigin>::load(FillOrigin& out, JsonView view, LoadContext& ctx) {
    const nlohmann::json& j = nlohmannOf(view);
    if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1)) {
        out = static_cast<FillOrigin>(j.get<int>());
        return;
    }
    std::string s = j.is_string() ? j.get<std::string>() : std::string();
    // Left and bottom share one value, as do right and top, and the name is not checked against
    // fillMethod: "top" with a horizontal fill fills from the right.
    if (s == "left" || s == "bottom" || s == "Left" || s == "Bottom") out = FillOrigin::Start;
    else if (s == "right" || s == "top" || s == "Right" || s == "Top") out = FillOrigin::End;
    else ctx.fail("expected \"left\", \"right\", \"bottom\" or \"top\"");
}

void UiImage::describe(TypeBuilder<UiImage>& t) {
    describeGraphic(t);
    t.field("picture", &UiImage::picture)
        .field("cornerRadius", &UiImage::cornerRadius)
        .field("preserveAspect", &UiImage::preserveAspect)
        .field("fillAmount", &UiImage::fillAmount_)
        .field("fillMethod", &UiImage::fillMethod)
        .field("fillOrigin", &UiImage::fillOrigin)
        .field("uvRect", &UiImage::uvRect);
    t.method("SetFillAmount", &UiImage::setFillAmount);
}

void UiImage::ownSettingsKey(DrawHasher& key) const {
    // Each value gets its own byte, so they cannot overlap while each stays below 256; a vertical
    // fillMethod, for example, contributes 1 << 16 = 65536.
    key.word(static_cast<std::uint64_t>(picture.kind) | static_cast<std::uint64_t>(preserveAspect) << 8 |
             static_cast<std::uint64_t>(fillMethod) << 16 | static_cast<std::uint64_t>(fillOrigin) << 24);
    key.text(picture.source);
    key.add(cornerRadius);
    key.add(uvRect);
    key.add(fillAmount_);
}

// Clamped on reading as well as in setFillAmount, because describe binds the field itself and a
// loaded value may lie outside 0..1.
float UiImage::fillAmount() const { return std::clamp(fillAmount_, 0.0f, 1.0f); }

void UiImage::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void UiImage::setPictureName(const std::string& name) { Sprite::assignOrWarn(name, picture, gameObject().name); }

CachedTexture UiImage::textureFor(Graphics& graphics) const { return textureFor(graphics, Graphics::kEmojiRasterPx); }

// The requested pixel size matters to emoji only; a PNG comes as it is, and shapes get an empty
// texture.
CachedTexture UiImage::textureFor(Graphics& graphics, float onScreenPx) const {
    if (picture.kind == PictureKind::Emoji) return graphics.emojiTexture(picture.source, onScreenPx);
    if (picture.kind == PictureKind::Png) return graphics.imageTexture(picture.source);
    return {};
}

Rect UiImage::pictureRect(Graphics* graphics) const { return pictureRect(graphics, UiRect::localRectOf(gameObject())); }

// Scales by the smaller of the two ratios and centres the result. A square picture in a 200 x 100
// rectangle becomes 100 x 100 with 50 units free on either side.
Rect UiImage::pictureRect(Graphics* graphics, const Rect& r) const {
    if (!preserveAspect || !graphics) return r;
    Vec2 natural;
    if (picture.kind == PictureKind::Emoji) {
        natural = graphics->emojiSize(picture.source);
    } else {
        CachedTexture tex = textureFor(*graphics);
        natural = {static_cast<float>(tex.w), static_cast<float>(tex.h)};
    }
    // Without a usable natural size there is no aspect to keep, and the ratios below would divide
    // by zero.
    if (natural.x <= 0 || natural.y <= 0) return r;
    // The aspect of the part shown.
    float texW = natural.x * std::fabs(uvRect.width), texH = natural.y * std::fabs(uvRect.height);
    if (texW <= 0 || texH <= 0) return r;
    float k = std::min(r.width / texW, r.height / texH);
    float w = texW * k, h = texH * k;
    Vec2 c = r.center();
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

// With x = -50, width 100 and an amount of 0.25, the filled width is 25: it begins at -50 from the
// start side and at -50 + 100 - 25 = 25 from the end side.
Rect UiImage::filledRect(Graphics* graphics) const {
    Rect r = pictureRect(graphics);
    const float f = fillAmount();
    if (fillMethod == FillMethod::Horizontal) {
        float w = r.width * f;
        return {fillOrigin == FillOrigin::Start ? r.x : r.x + r.width - w, r.y, w, r.height};
    }
    float h = r.height * f;
    return {r.x, fillOrigin == FillOrigin::Start ? r.y : r.y + r.height - h, r.width, h};
}

// The longer side in screen pixels: 100 x 50 units at a scale of 2 give 200.
float UiImage::onScreenPx(const Rect& whole, const ScreenMapping& mapping) {
    return std::max(whole.width * mapping.scaleX(), whole.height * mapping.scaleY());
}

bool UiImage::drawKey(Graphics& graphics, const Camera&, DrawHasher& key) {
    DrawState s;
    // A hidden image still has a valid key, which then holds just the "not shown" word.
    if (!prepareDrawKey(s, key)) return true;
    key.word(static_cast<std::uint64_t>(picture.kind) | static_cast<std::uint64_t>(fillMethod) << 8 |
             static_cast<std::uint64_t>(fillOrigin) << 16 | static_cast<std::uint64_t>(preserveAspect) << 24);
    key.add(cornerRadius);
    key.add(fillAmount_);
    key.add(uvRect);
    if (picture.kind != PictureKind::Emoji && picture.kind != PictureKind::Png) return true;
    key.text(picture.source);
    const Rect whole = pictureRect(&graphics, s.local);
    key.add(whole);
    // Asks for the same size as draw does, so a different texture at a new on-screen size changes
    // the key.
    CachedTexture tex = textureFor(graphics, onScreenPx(whole, s.mapping));
    key.add(tex.texture);
    key.add(tex.w);
    key.add(tex.h);
    return true;
}

void UiImage::draw(Graphics& graphics, const Camera&) {
    DrawState s;
    if (!prepareDraw(s)) return;
    const Rect whole = pictureRect(&graphics);
    const Rect filled = filledRect(&graphics);
    // Catches a fill amount of 0 and also keeps the divisions by the whole size below away from
    // zero.
    if (filled.width <= 0 || filled.height <= 0) return;

    switch (picture.kind) {
        case PictureKind::Emoji:
        case PictureKind::Png: {
            CachedTexture tex = textureFor(graphics, onScreenPx(whole, s.mapping));
            if (!tex) return;
            // The texture part matching the filled part of the uv rectangle (texture rows run
            // top-down, the uv rectangle's y up).
            float u0 = (filled.x - whole.x) / whole.width, u1 = (filled.x + filled.width - whole.x) / whole.width;
            // For a whole of y = -50 and height 100 with the lower quarter filled, v0 = (50 + 25)
            // / 100 = 0.75 and v1 = (50 + 50) / 100 = 1, the last quarter of the rows.
            float v0 = (whole.y + whole.height - (filled.y + filled.height)) / whole.height;
            float v1 = (whole.y + whole.height - filled.y) / whole.height;
            // The uv rectangle's upper edge counted from the top row: y = 0 with height 0.5, the
            // lower half, starts at 0.5.
            const float top = 1 - uvRect.y - uvRect.height;
            u0 = uvRect.x + u0 * uvRect.width;
            u1 = uvRect.x + u1 * uvRect.width;
            v0 = top + v0 * uvRect.height;
            v1 = top + v1 * uvRect.height;
            SDL_Rect src{static_cast<int>(u0 * static_cast<float>(tex.w) + 0.5f),
                         static_cast<int>(v0 * static_cast<float>(tex.h) + 0.5f), 0, 0};
            // The width is the difference of two rounded edges, not a rounded width, so
            // neighbouring pieces meet without gap or overlap. A 101 pixel texture cut at 0.5
            // gives 0..51 and 51..101.
            src.w = static_cast<int>(u1 * static_cast<float>(tex.w) + 0.5f) - src.x;
            src.h = static_cast<int>(v1 * static_cast<float>(tex.h) + 0.5f) - src.y;
            ui_draw::texture(graphics, s.mapping, tex, src, filled, s.color);
            return;
        }
        case PictureKind::RoundedRect:
        case PictureKind::Circle: {
            Vec2 half{whole.width * 0.5f, whole.height * 0.5f};
            // Curves get their segment count from the size on screen, so a scaled-up element stays
            // smooth.
            float radiusPx = std::max(half.x * s.mapping.scaleX(), half.y * s.mapping.scaleY());
            if (picture.kind == PictureKind::Circle) {
                Graphics::ellipseOutline(outline_, half, Graphics::curveSegments(radiusPx));
            } else {
                float cornerPx = cornerRadius * std::max(s.mapping.scaleX(), s.mapping.scaleY());
                // The count for a full circle is split over four corners: 32 gives 8 each, while 4
                // would give 1 and is raised to 2.
                Graphics::roundedRectOutline(outline_, half, cornerRadius,
                                             std::clamp(Graphics::curveSegments(cornerPx) / 4, 2, 24));
            }
            Vec2 c = whole.center();
            // The outline is built from half sizes alone; the shift puts it where the pivot places
            // the picture. For a 100 x 60 rectangle with its pivot at the lower-left corner that
            // is (50, 30).
            for (Vec2& p : outline_) p = p + c;
            // Clipping is needed for a partial fill only; at 1 the outline is drawn directly.
            if (fillAmount() < 1) {
                ui_draw::clipConvex(outline_, filled, clipped_, scratch_);
                ui_draw::convex(graphics, s.mapping, clipped_, s.color, screen_);
            } else {
                ui_draw::convex(graphics, s.mapping, outline_, s.color, screen_);
            }
            return;
        }
        // A rectangle needs no clipping, since its filled part is itself a rectangle.
        default: ui_draw::rect(graphics, s.mapping, filled, s.color, screen_); return;
    }
}

}  // namespace platform
