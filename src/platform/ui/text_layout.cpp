/*
 * Breaks styled runs into lines of positioned pieces, a piece being a stretch of one style on one
 * line. Builder works in two passes: run() cuts the text into words, spaces and newlines and fills
 * lines while tracking their widths, then finish() uses the completed lines to set the offsets.
 * The current line is the last in out_.lines and owns the pieces from its firstPiece to the end of
 * out_.pieces, so pieces may be added only at the back.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cctype>

namespace platform {

bool parseTextAnchor(std::string_view name, TextAnchor& out) {
    static constexpr struct {
        const char* name;
        TextAnchor anchor;
    } kNames[] = {
        {"upperleft", TextAnchor::UpperLeft},     {"uppercenter", TextAnchor::UpperCenter},
        {"upperright", TextAnchor::UpperRight},   {"middleleft", TextAnchor::MiddleLeft},
        {"middlecenter", TextAnchor::MiddleCenter}, {"center", TextAnchor::MiddleCenter},
        {"middleright", TextAnchor::MiddleRight}, {"lowerleft", TextAnchor::LowerLeft},
        {"lowercenter", TextAnchor::LowerCenter}, {"lowerright", TextAnchor::LowerRight},
    };
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& n : kNames)
        if (lower == n.name) {
            out = n.anchor;
            return true;
        }
    return false;
}

namespace {

// The lead byte's high bits give the length: 0xE2 shifted right by 4 is 0xE, so 3 bytes.
size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // stray continuation byte: step over it alone
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

class Builder {
public:
    Builder(const TextLayoutOptions& o, TextMeasurer& m, TextLayout& out) : o_(o), m_(m), out_(out) {
        out_.pieces.clear();
        out_.lines.clear();
        // The other methods use lines.back(), so a line must exist before the first run. Empty
        // text thus yields one line without pieces.
        beginLine(false);
    }

    void run(const TextRun& r) {
        style_.px = r.size > 0 ? r.size : o_.fontSize;
        style_.bold = r.bold || o_.bold;
        style_.italic = r.italic || o_.italic;
        style_.hasColor = r.hasColor;
        style_.color = r.color;
        std::string_view text = r.text;
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '\n') {
                // Spaces before a newline are dropped, so they do not count in the line's width
                // when it is centred or right-aligned.
                pendingSpace_.clear();
                endLine();
                beginLine(false);
                ++i;
            } else if (isSpace(text[i])) {
                size_t j = i;
                while (j < text.size() && isSpace(text[j])) ++j;
                // Spaces wait here, even across runs, until a word follows, and then take that
                // word's style. Spaces at the end of the text are never placed.
                pendingSpace_.append(text.substr(i, j - i));
                i = j;
            } else {
                size_t j = i;
                while (j < text.size() && text[j] != '\n' && !isSpace(text[j])) ++j;
                word(text.substr(i, j - i));
                i = j;
            }
        }
    }

    void finish() {
        endLine();
        float total = 0;
        for (size_t i = 0; i < out_.lines.size(); ++i) {
            TextLine& line = out_.lines[i];
            line.top = total;
            // Spacing stretches the step to the next line but not the last line: two lines of
            // height 20 at spacing 1.5 have tops 0 and 30 and a total of 50.
            total += i + 1 < out_.lines.size() ? line.height * o_.lineSpacing : line.height;
        }
        float widest = 0;
        for (const TextLine& line : out_.lines) widest = std::max(widest, line.width);
        out_.size = {widest, total};

        // Relies on the enum being ordered in rows of three: value 5 gives column 2, right, and
        // row 1, middle.
        const int column = static_cast<int>(o_.alignment) % 3, row = static_cast<int>(o_.alignment) / 3;
        // Text taller than the box starts above it unless it is in the top row: height 100 and
        // total 140 give -20 for the middle row and -40 for the lower.
        const float top = row == 0 ? 0 : row == 1 ? (o_.height - total) * 0.5f : o_.height - total;
        for (const TextLine& line : out_.lines) {
            float left = column == 0 ? 0 : column == 1 ? (o_.width - line.width) * 0.5f : o_.width - line.width;
            float ascent = 0;
            for (size_t p = line.firstPiece; p < line.firstPiece + line.pieceCount; ++p)
                ascent = std::max(ascent, m_.ascent(out_.pieces[p].px));
            float x = left;
            for (size_t p = line.firstPiece; p < line.firstPiece + line.pieceCount; ++p) {
                TextPiece& piece = out_.pieces[p];
                // Puts the line on one baseline: with ascents 32 and 16, the smaller piece moves
                // down by 16.
                piece.offset = {x, top + line.top + ascent - m_.ascent(piece.px)};
                x += piece.size.x;
            }
        }
    }

private:
    struct Style {
        int px = 0;
        bool bold = false, italic = false, hasColor = false;
        Color color;
    };

    bool sameStyle(const TextPiece& p) const {
        return p.px == style_.px && p.bold == style_.bold && p.italic == style_.italic &&
               p.hasColor == style_.hasColor && (!p.hasColor || p.color == style_.color);
    }

    void beginLine(bool wrapped) {
        TextLine line;
        line.firstPiece = out_.pieces.size();
        out_.lines.push_back(line);
        lineWidth_ = 0;
        wrappedLine_ = wrapped;
    }

    void endLine() {
        TextLine& line = out_.lines.back();
        line.pieceCount = out_.pieces.size() - line.firstPiece;
        line.width = lineWidth_;
        float height = 0;
        for (size_t p = line.firstPiece; p < out_.pieces.size(); ++p)
            height = std::max(height, m_.lineHeight(out_.pieces[p].px));
        // A line without pieces takes the line height of the default font size, which keeps blank
        // lines as gaps.
        line.height = height > 0 ? height : m_.lineHeight(o_.fontSize);
    }

    bool lineEmpty() const { return out_.pieces.size() == out_.lines.back().firstPiece; }

    // Width of the line if `text` were added after the pieces already on it (joined to the
    // last one when it has this style).
    float widthWith(std::string_view text, std::string& joined) {
        joined.clear();
        if (!lineEmpty() && sameStyle(out_.pieces.back())) {
            const TextPiece& last = out_.pieces.back();
            // Measured as one string because, with kerning, the width of joined text need not
            // equal the sum of its parts.
            joined.append(last.text).append(text);
            return lineWidth_ - last.size.x + m_.measure(joined, style_.px, style_.bold, style_.italic).x;
        }
        joined.assign(text);
        return lineWidth_ + m_.measure(joined, style_.px, style_.bold, style_.italic).x;
    }

    void place(std::string_view text) {
        if (text.empty()) return;
        if (!lineEmpty() && sameStyle(out_.pieces.back())) {
            TextPiece& last = out_.pieces.back();
            // The old width is taken out before the text grows and the new one added after, so
            // lineWidth_ stays the sum of the line's piece widths.
            lineWidth_ -= last.size.x;
            last.text.append(text);
            last.size = m_.measure(last.text, last.px, last.bold, last.italic);
            lineWidth_ += last.size.x;
            return;
        }
        TextPiece piece;
        piece.text.assign(text);
        piece.px = style_.px;
        piece.bold = style_.bold;
        piece.italic = style_.italic;
        piece.hasColor = style_.hasColor;
        piece.color = style_.color;
        piece.size = m_.measure(piece.text, piece.px, piece.bold, piece.italic);
        lineWidth_ += piece.size.x;
        out_.pieces.push_back(std::move(piece));
    }

    void word(std::string_view w) {
        // Spaces before a word are kept, except where a wrap put the word at a line start.
        std::string prefixed = (lineEmpty() && wrappedLine_) ? std::string() : pendingSpace_;
        pendingSpace_.clear();
        prefixed.append(w);
        if (!o_.wrap || widthWith(prefixed, scratch_) <= o_.width) {
            place(prefixed);
            return;
        }
        // Only a line that holds something is closed; wrapping from an empty one would add a blank
        // line without gaining room.
        if (!lineEmpty()) {
            endLine();
            beginLine(true);
            prefixed.assign(w);
            if (widthWith(prefixed, scratch_) <= o_.width) {
                place(prefixed);
                return;
            }
        }
        breakWord(prefixed);
    }

    // A word wider than the whole line: as many characters as fit on each line (at least one).
    void breakWord(std::string_view w) {
        size_t i = 0;
        while (i < w.size()) {
            size_t taken = 0;
            while (i + taken < w.size()) {
                size_t next = taken + utf8Length(static_cast<unsigned char>(w[i + taken]));
                next = std::min(next, w.size() - i);
                // The first character on an empty line is taken without measuring, so the loop
                // advances even in a box narrower than one character. With width 50 and characters
                // 20 wide, abcde is split into ab, cd and e.
                if (taken > 0 || !lineEmpty()) {
                    if (widthWith(w.substr(i, next), scratch_) > o_.width) break;
                }
                taken = next;
            }
            if (taken == 0) {  // not even one character fits after what is on the line
                endLine();
                beginLine(true);
                continue;
            }
            place(w.substr(i, taken));
            i += taken;
            if (i < w.size()) {
                endLine();
                beginLine(true);
            }
        }
    }

    const TextLayoutOptions& o_;
    TextMeasurer& m_;
    TextLayout& out_;
    Style style_;
    std::string pendingSpace_, scratch_;
    float lineWidth_ = 0;
    bool wrappedLine_ = false;
};

}  // namespace

void layoutText(const std::vector<TextRun>& runs, const TextLayoutOptions& options, TextMeasurer& measurer,
                TextLayout& out) {
    // Construction clears out, and finish() must follow the last run because it closes the last
    // line before placing the pieces.
    Builder b(options, measurer, out);
    for (const TextRun& r : runs) b.run(r);
    b.finish();
}

}  // namespace platform
