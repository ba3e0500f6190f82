/*
 * Draws a texture or a named picture over the element's rectangle. Both setters keep their choice
 * in members, textureFor() resolves it when drawing or hashing, and draw() falls back to a plain
 * rectangle when nothing resolves.
 */
#include "platform/ui/raw_image.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_draw.h"

namespace platform {

void RawImage::describe(TypeBuilder<RawImage>& t) {
    describeGraphic(t);
    t.field("picture", &RawImage::picture);
}

void RawImage::setTexture(Texture* texture) {
    // Cleared first, so a null or rejected texture leaves none set and the named picture, if there
    // is one, shows again.
    texture_ = {};
    if (!texture) return;
    RenderSystem* render = RenderSystem::of(engine());
    int w = 0, h = 0;
    if (!render || !render->graphics().textureSize(texture, w, h)) {
        log::warning(gameObject().name + ": not a texture");
        return;
    }
    texture_ = {texture, w, h};
}

void RawImage::setTexture(const std::string& pictureName) {
    // Parsed before anything changes: a bad name warns and leaves the present texture and picture
    // in place.
    Result<Sprite> parsed = Sprite::parse(pictureName);
    if (!parsed) {
        log::warning(gameObject().name + ": " + parsed.error().message);
        return;
    }
    texture_ = {};
    picture = std::move(*parsed);
}

CachedTexture RawImage::textureFor(Graphics& graphics, const DrawState& s) const {
    // A texture set by code wins over the named picture. An emoji is requested at the longer
    // scaled side: 100 by 50 at scale 2 asks for 200.
    if (texture_) return texture_;
    if (picture.kind == PictureKind::Emoji)
        return graphics.emojiTexture(picture.source,
                                     std::max(s.local.width * s.mapping.scaleX(), s.local.height * s.mapping.scaleY()));
    if (picture.kind == PictureKind::Png) return graphics.imageTexture(picture.source);
    return {};
}

void RawImage::ownSettingsKey(DrawHasher& key) const {
    key.word(static_cast<std::uint64_t>(picture.kind));
    key.text(picture.source);
    key.add(texture_.texture);
    key.add(texture_.w);
    key.add(texture_.h);
}

bool RawImage::drawKey(Graphics& graphics, const Camera&, DrawHasher& key) {
    DrawState s;
    if (!prepareDrawKey(s, key)) return true;
    CachedTexture tex = textureFor(graphics, s);
    // The resolved texture is hashed as well as the settings, so a different texture or size for
    // the same name changes the key.
    key.add(tex.texture);
    key.add(tex.w);
    key.add(tex.h);
    return true;
}

void RawImage::draw(Graphics& graphics, const Camera&) {
    DrawState s;
    if (!prepareDraw(s)) return;
    CachedTexture tex = textureFor(graphics, s);
    if (tex) ui_draw::texture(graphics, s.mapping, tex, SDL_Rect{0, 0, tex.w, tex.h}, s.local, s.color);
    else ui_draw::rect(graphics, s.mapping, s.local, s.color, screen_);
}

}  // namespace platform
