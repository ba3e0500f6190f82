/*
 * Keeps a label's settings and derives its drawing from them in stages: text to styled runs, runs
 * to laid-out pieces, pieces to cached textures. Setters only mark stages as stale; runs() and
 * layout() redo the work when next asked. drawKey() and draw() both go through the same layout, so
 * hashing a label first leaves its layout ready for drawing when the size is unchanged.
 */
#include "platform/ui/text_label.h"

#include <SDL_ttf.h>

#include "platform/json/json_nlohmann.h"
#include "platform/render/graphics.h"
#include "platform/ui/graphics_measurer.h"
#include "platform/ui/ui_draw.h"

namespace platform {

void FieldCodec<TextAnchor>::load(TextAnchor& out, JsonView view, LoadContext& ctx) {
    const nlohmann::json& j = nlohmannOf(view);
    // A number from 0 to 8 is taken as the enum's value. Anything else must be a name that parses,
    // so 9 or 1.5 fails the load with the message below.
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= 8) {
        out = static_cast<TextAnchor>(j.get<int>());
        return;
    }
    if (!j.is_string() || !parseTextAnchor(j.get<std::string>(), out))
        ctx.fail("expected an alignment such as \"upperLeft\", \"center\" or \"lowerRight\"");
}


TextLabel::TextLabel() { raycastTarget = false; }

void TextLabel::describe(TypeBuilder<TextLabel>& t) {
    describeGraphic(t);
    // The fields bind to the members, not the setters, so writing through them does not call
    // changed(). Both dirty flags start true, so values loaded before the first layout are picked
    // up.
    t.field("text", &TextLabel::text_)
        .field("fontSize", &TextLabel::fontSize_)
        .field("alignment", &TextLabel::alignment_)
        .field("bold", &TextLabel::bold_)
        .field("italic", &TextLabel::italic_)
        .field("richText", &TextLabel::richText_)
        .field("wrap", &TextLabel::wrap_)
        .field("lineSpacing", &TextLabel::lineSpacing_)
        .field("font", &TextLabel::font_);
    t.method("SetText", &TextLabel::setText);
}

void TextLabel::setText(std::string text) {
    // Setting the same text again costs nothing: the layout and the settings count stay, so the
    // draw key does not change.
    if (text == text_) return;
    text_ = std::move(text);
    // Only the text and the rich-text switch affect the runs; the other setters leave them alone
    // and just ask for a new layout.
    runsDirty_ = true;
    changed();
}

void TextLabel::setFontSize(int px) {
    if (px == fontSize_) return;
    fontSize_ = px;
    changed();
}

void TextLabel::setAlignment(TextAnchor a) {
    if (a == alignment_) return;
    alignment_ = a;
    changed();
}

void TextLabel::setBold(bool on) {
    if (on == bold_) return;
    bold_ = on;
    changed();
}

void TextLabel::setItalic(bool on) {
    if (on == italic_) return;
    italic_ = on;
    changed();
}

void TextLabel::setRichText(bool on) {
    if (on == richText_) return;
    richText_ = on;
    runsDirty_ = true;
    changed();
}

void TextLabel::setWrap(bool on) {
    if (on == wrap_) return;
    wrap_ = on;
    changed();
}

void TextLabel::setLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    changed();
}

void TextLabel::setFont(std::string assetPath) {
    if (assetPath == font_) return;
    font_ = std::move(assetPath);
    changed();
}

// The returned reference is to the cached member, and its contents change on the first call after
// the text or rich-text switch changes.
const std::vector<TextRun>& TextLabel::runs() {
    if (!runsDirty_) return runs_;
    runsDirty_ = false;
    if (richText_) {
        parseRichText(drawnText(text_), runs_);
    } else {
        // Empty plain text gives no runs at all, not one empty run.
        runs_.resize(text_.empty() ? 0 : 1);
        if (!text_.empty()) runs_[0] = TextRun{std::string(drawnText(text_))};
    }
    return runs_;
}

const TextLayout& TextLabel::layout(Graphics& graphics) { return layout(graphics, UiRect::sizeOf(gameObject())); }

const TextLayout& TextLabel::layout(Graphics& graphics, Vec2 box) {
    // The size is compared as well as the flag, because resizing the element calls no setter here.
    // laidOutSize_ starts at (-1, -1).
    if (!dirty_ && box == laidOutSize_) return layout_;
    dirty_ = false;
    laidOutSize_ = box;
    // Counted on every new layout, so drawKey() can stand for all piece positions with this one
    // number.
    ++layoutCount_;
    TextLayoutOptions o;
    // A font size of zero or below is laid out as 1; fontSize() still returns the value that was
    // set.
    o.fontSize = fontSize_ > 0 ? fontSize_ : 1;
    o.bold = bold_;
    o.italic = italic_;
    o.wrap = wrap_;
    o.width = box.x;
    o.height = box.y;
    o.lineSpacing = lineSpacing_;
    o.alignment = alignment_;
    GraphicsMeasurer measurer(graphics, font_);
    layoutText(runs(), o, measurer, layout_);
    return layout_;
}

// Colour is not part of the style, so pieces that differ only in colour ask for the same raster
// and are tinted in draw().
CachedTexture TextLabel::pieceTexture(Graphics& graphics, const TextPiece& piece) const {
    TextStyle style;
    style.font = font_;
    style.px = piece.px;
    style.bold = piece.bold;
    style.italic = piece.italic;
    return graphics.textTexture(piece.text, style);
}

bool TextLabel::drawKey(Graphics& graphics, const Camera&, DrawHasher& key) {
    key.word(text_.empty());
    if (text_.empty()) return true;
    DrawState s;
    if (!prepareDrawKey(s, key)) return true;
    // The layout is redone only when it changes: its count names its pieces.
    const TextLayout& l = layout(graphics, s.local.size());
    key.word(layoutCount_);
    // Hashed on its own because draw() applies it directly to tagged pieces, apart from the
    // label's colour.
    key.add(stateTint());
    for (const TextPiece& piece : l.pieces) {
        // Textures are looked up here too, so a raster that is replaced or changes size alters the
        // key even when the layout stands.
        CachedTexture tex = pieceTexture(graphics, piece);
        key.add(tex.texture);
        key.add(tex.w);
        key.add(tex.h);
    }
    return true;
}

void TextLabel::draw(Graphics& graphics, const Camera&) {
    if (text_.empty()) return;
    DrawState s;
    if (!prepareDraw(s)) return;
    const TextLayout& l = layout(graphics);
    for (const TextPiece& piece : l.pieces) {
        CachedTexture tex = pieceTexture(graphics, piece);
        // A piece without a texture is skipped; the others still draw. Offsets count down from the
        // top: in a rectangle at y 0 and 100 high, a piece with offset 10 and height 20 has its
        // lower edge at 70.
        if (!tex) continue;
        // Pieces hang from the rectangle's top-left corner (local y grows up).
        Rect local{s.local.x + piece.offset.x, s.local.y + s.local.height - piece.offset.y - static_cast<float>(tex.h),
                   static_cast<float>(tex.w), static_cast<float>(tex.h)};
        Color c = s.color;
        if (piece.hasColor) {
            // A tagged colour replaces the label's hue; alphas (fades, groups) still apply.
            Color state = stateTint();
            // Worked out per channel: a tagged red of 1 under a state tint of 0.8 draws at 0.8,
            // and a tag alpha of 0.5 on a label alpha of 0.5 gives 0.25.
            c = {piece.color.r * state.r, piece.color.g * state.g, piece.color.b * state.b, piece.color.a * s.color.a};
        }
        ui_draw::texture(graphics, s.mapping, tex, SDL_Rect{0, 0, tex.w, tex.h}, local, c);
    }
}

}  // namespace platform
