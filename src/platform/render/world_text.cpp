/*
 * Turns the fields of a text into a cached texture and draws it through the camera. Enabling
 * attaches the object to the engine; disabling or destroying detaches it. draw reads the fields
 * afresh each time, so a change to one needs no further call, while stateKey feeds the object's
 * own look and order into the hasher, without its transform.
 */
#include "platform/render/world_text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"

namespace platform {

bool WorldText::stateKey(DrawHasher& key) const {
    key.text(text);
    key.text(font);
    key.add(fontSize);
    key.add(wrapWidth);
    key.add(tint);
    // The cast to 32 bits comes first to keep a negative order from spreading its sign into bits
    // 32 and 33, where bold and italic sit: -1 fills the low 32 bits only.
    key.word(static_cast<std::uint64_t>(static_cast<std::uint32_t>(sortingOrder)) |
             static_cast<std::uint64_t>(bold) << 32 | static_cast<std::uint64_t>(italic) << 33);
    return true;
}

void WorldText::describe(TypeBuilder<WorldText>& t) {
    t.field("text", &WorldText::text)
        .field("font", &WorldText::font)
        .field("fontSize", &WorldText::fontSize)
        .field("bold", &WorldText::bold)
        .field("italic", &WorldText::italic)
        .field("wrapWidth", &WorldText::wrapWidth)
        .field("color", &WorldText::tint)
        .field("sortingOrder", &WorldText::sortingOrder);
}

void WorldText::onEnable() { attach(engine()); }
void WorldText::onDisable() { detach(); }
void WorldText::onDestroy() { detach(); }

float WorldText::drawDepth() const { return transform().position().z; }

void WorldText::draw(Graphics& graphics, const Camera& camera) {
    if (text.empty() || tint.a <= 0) return;
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    float k = std::fabs(scale.y);
    const float size = fontSize * k;
    // A fontSize of 48 at y scale 0.5 gives 24 pixels; at 0.03 it gives 1.44 and nothing is drawn.
    if (!(size >= 1.5f && size <= static_cast<float>(kMaxTextPx))) return;  // NaN too
    int px = static_cast<int>(std::lround(size));
    TextStyle style;
    style.font = font;
    style.px = px;
    style.bold = bold;
    style.italic = italic;
    style.align = TextAlign::Center;
    const float wrap = wrapWidth * camera.pixelsPerUnit() * k;
    // Capped while still a float, since converting one too large for an int is undefined.
    style.wrapWidth = wrap > 0 ? static_cast<int>(std::min(wrap, static_cast<float>(kMaxTextRasterPx))) : 0;
    CachedTexture tex = graphics.textTexture(text, style);
    if (!tex) return;
    // Raster at the drawn height; the width follows the x scale relative to it.
    float w = static_cast<float>(tex.w) * (k > 0 ? std::fabs(scale.x) / k : 1), h = static_cast<float>(tex.h);
    Vec2 c = camera.worldToScreen(t.position());
    // Whole pixels keep glyph edges sharp (no filtering between texels).
    float x = std::round(c.x - w * 0.5f), y = std::round(c.y - h * 0.5f);
    graphics.drawTexture(tex, SDL_FRect{x, y, w, h}, -t.rotationZ(), tint, scale.x < 0, scale.y < 0);
}

}  // namespace platform
