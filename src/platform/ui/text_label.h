#pragma once
// Text in the UI, word-wrapped inside its element's rectangle and placed by "alignment"
// ("upperLeft" ... "lowerRight", "center"); with "richText" the tags of rich_text.h style
// parts of it. Laid out in UI units at "fontSize" and drawn through the element's
// transform, so scale tweens and turns do not lay it out again. The layout is redone only
// when the text, a setting or the rectangle's size changes; each piece's raster comes
// from the renderer's text cache. Text does not catch the pointer unless
// "raycastTarget" is set.
#include <string>
#include <vector>

#include "platform/render/texture.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_graphic.h"

namespace platform {

class TextLabel : public UiGraphic {
public:
    TextLabel();

    static void describe(TypeBuilder<TextLabel>& t);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    int fontSize() const { return fontSize_; }
    void setFontSize(int px);
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a);
    bool bold() const { return bold_; }
    void setBold(bool on);
    bool italic() const { return italic_; }
    void setItalic(bool on);
    bool richText() const { return richText_; }
    void setRichText(bool on);
    bool wrap() const { return wrap_; }
    void setWrap(bool on);
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float spacing);
    const std::string& font() const { return font_; }
    void setFont(std::string assetPath);

    // The styled runs of the current text (rich tags taken out).
    const std::vector<TextRun>& runs();
    // The layout for the current text and rectangle, measured with `graphics`.
    const TextLayout& layout(Graphics& graphics);
    // Lay-outs done so far (they happen only on changes).
    unsigned layoutCount() const { return layoutCount_; }

    void draw(Graphics& graphics, const Camera& camera) override;
    bool drawKey(Graphics& graphics, const Camera& camera, DrawHasher& key) override;

protected:
    void ownSettingsKey(DrawHasher& key) const override { key.word(settingsChanges_); }

private:
    // The settings are private: each setter that changes one counts it.
    void changed() { dirty_ = true, ++settingsChanges_; }
    CachedTexture pieceTexture(Graphics& graphics, const TextPiece& piece) const;
    const TextLayout& layout(Graphics& graphics, Vec2 box);  // `box`: the element's size

    std::string text_;
    int fontSize_ = 40;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool bold_ = false, italic_ = false, richText_ = true, wrap_ = true;
    float lineSpacing_ = 1;
    std::string font_ = "fonts/DejaVuSans.ttf";

    std::vector<TextRun> runs_;
    bool runsDirty_ = true;
    TextLayout layout_;
    bool dirty_ = true;
    Vec2 laidOutSize_{-1, -1};
    unsigned layoutCount_ = 0;
    std::uint64_t settingsChanges_ = 0;
};

template <>
struct FieldCodec<TextAnchor> {
    static void load(TextAnchor& out, JsonView j, LoadContext& ctx);
};

}  // namespace platform
