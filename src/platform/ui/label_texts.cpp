/*
 * Runs a label's layout on a text it does not hold and lists the rasters that would be needed. The
 * label's own text and cached layout stay as they are.
 */
#include "platform/ui/label_texts.h"

#include <SDL_ttf.h>

#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "platform/ui/graphics_measurer.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_rect.h"

namespace platform {

std::vector<TextNeed> labelTexts(TextLabel& label, RenderSystem& renderer, std::string_view text) {
    std::vector<TextNeed> out;
    // An unusable renderer or an empty text gives an empty list, not an error.
    if (!renderer.ok()) return out;
    Graphics& graphics = renderer.graphics();
    text = drawnText(text);
    if (text.empty()) return out;
    std::vector<TextRun> runs;
    if (label.richText()) parseRichText(text, runs);
    else runs.push_back(TextRun{std::string(text)});
    const Vec2 box = UiRect::sizeOf(label.gameObject());
    // These options must match those in TextLabel::layout(); a difference could wrap or size
    // pieces otherwise, and the prepared rasters would not be the ones drawn.
    TextLayoutOptions o;
    o.fontSize = label.fontSize() > 0 ? label.fontSize() : 1;
    o.bold = label.bold();
    o.italic = label.italic();
    o.wrap = label.wrap();
    o.width = box.x;
    o.height = box.y;
    o.lineSpacing = label.lineSpacing();
    o.alignment = label.alignment();
    GraphicsMeasurer measurer(graphics, label.font());
    TextLayout layout;
    layoutText(runs, o, measurer, layout);
    for (const TextPiece& piece : layout.pieces) {
        TextNeed need;
        need.text = piece.text;
        need.font = label.font();
        // The same style values as TextLabel::pieceTexture() uses. Colour is left out because it
        // is applied when drawing.
        need.px = piece.px;
        need.bold = piece.bold;
        need.italic = piece.italic;
        out.push_back(std::move(need));
    }
    return out;
}

}  // namespace platform
