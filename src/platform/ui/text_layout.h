#pragma once
// Lays rich-text runs out in lines inside a box: words wrap at spaces (a word wider than
// the box breaks between characters), '\n' starts a new line, pieces of one style on a
// line are drawn as one text, pieces of different sizes share a baseline. Units are the
// label's own (UI units); positions are from the box's top-left corner, y down. Text that
// does not fit the box's height runs past it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/rich_text.h"

namespace platform {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// "upperLeft" ... "lowerRight", "center" for middleCenter; letter case is ignored.
bool parseTextAnchor(std::string_view name, TextAnchor& out);

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual Vec2 measure(std::string_view text, int px, bool bold, bool italic) = 0;
    virtual float lineHeight(int px) = 0;
    virtual float ascent(int px) = 0;
};

struct TextLayoutOptions {
    int fontSize = 40;
    bool bold = false, italic = false;  // applied to every run
    bool wrap = true;
    float width = 0, height = 0;  // the box
    float lineSpacing = 1;        // times the line height
    TextAnchor alignment = TextAnchor::UpperLeft;
};

struct TextPiece {
    std::string text;
    int px = 0;
    bool bold = false, italic = false;
    bool hasColor = false;
    Color color = Color::white();
    Vec2 offset;  // top-left, from the box's top-left, y down
    Vec2 size;
};

struct TextLine {
    size_t firstPiece = 0, pieceCount = 0;
    float top = 0, width = 0, height = 0;
};

struct TextLayout {
    std::vector<TextPiece> pieces;
    std::vector<TextLine> lines;
    Vec2 size;  // of the laid-out text
};

void layoutText(const std::vector<TextRun>& runs, const TextLayoutOptions& options, TextMeasurer& measurer,
                TextLayout& out);

}  // namespace platform
