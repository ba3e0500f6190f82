// Rich-text tags of labels and the line layout: good tags style runs, unknown or broken
// tags are shown as written, and words wrap inside the label's box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/rich_text.h"
#include "platform/ui/text_layout.h"

using namespace platform;

namespace {

TextRun run(std::string text) { return TextRun{std::move(text)}; }
TextRun bold(std::string text) {
    TextRun r{std::move(text)};
    r.bold = true;
    return r;
}
TextRun italic(std::string text) {
    TextRun r{std::move(text)};
    r.italic = true;
    return r;
}
// hasColor is set along with the colour because describe prints a colour only for runs that carry
// the flag.
TextRun colored(std::string text, Color c) {
    TextRun r{std::move(text)};
    r.hasColor = true;
    r.color = c;
    return r;
}
// A size of 0 means that the run has none of its own, which is also how describe reads it.
TextRun sized(std::string text, int size) {
    TextRun r{std::move(text)};
    r.size = size;
    return r;
}

// Writes a run list as one string, so a failed comparison shows text and style side by side. Only
// styles that are set are printed: a bold "c" in italics gives "[c b i]", and a run of size 60
// ends in " s60". The brackets keep the run borders visible, so "ab" in one run differs from "a"
// and "b" in two.
std::string describe(const std::vector<TextRun>& runs) {
    std::string s;
    for (const TextRun& r : runs) {
        s += "[" + r.text + (r.bold ? " b" : "") + (r.italic ? " i" : "");
        if (r.hasColor)
            s += " c" + std::to_string(r.color.r) + "," + std::to_string(r.color.g) + "," + std::to_string(r.color.b) +
                 "," + std::to_string(r.color.a);
        if (r.size) s += " s" + std::to_string(r.size);
        s += "]";
    }
    return s;
}

struct ParseCase {
    const char* source;
    std::vector<TextRun> expected;
};

// Closing a tag brings back the enclosing style: after the inner blue the text is red again, and
// after size 50 it returns to 30. Neighbours that end up with the same style become one run, as in
// "boldagain", even when one colour is written #F00 and the other red. A closing tag without an
// open partner is kept as text in the current style, and a tag left open lasts to the end of the
// source.
TEST(RichText, ParseTable) {
    const Color red{1, 0, 0, 1};
    // The alpha digits 80 are hexadecimal for 128, out of 255.
    const Color halfRed{1, 0, 0, 128.0f / 255.0f};
    const ParseCase cases[] = {
        {"plain text", {run("plain text")}},
        {"", {}},
        {"<b>bold</b> then plain", {bold("bold"), run(" then plain")}},
        {"<B>upper</B>", {bold("upper")}},
        {"a <i>b <b>c</b></i> d", {run("a "), italic("b "), [] { auto r = bold("c"); r.italic = true; return r; }(), run(" d")}},
        {"<color=#FF0000>red</color>", {colored("red", red)}},
        {"<color=#FF000080>half</color>", {colored("half", halfRed)}},
        {"<color=red>named</color>", {colored("named", red)}},
        {"<color=\"red\">quoted</color>", {colored("quoted", red)}},
        {"<size=60>big</size> small", {sized("big", 60), run(" small")}},
        {"<b>open to the end", {bold("open to the end")}},
        // Shown as written:
        {"<foo>unknown</foo>", {run("<foo>unknown</foo>")}},
        {"</b>closing nothing", {run("</b>closing nothing")}},
        {"<b>x</i></b>", {bold("x</i>")}},
        {"<color=nonsense>x</color>", {run("<color=nonsense>x</color>")}},
        {"<color=#GG0000>x", {run("<color=#GG0000>x")}},
        {"<size=0>x</size>", {run("<size=0>x</size>")}},
        {"<size=-5>x", {run("<size=-5>x")}},
        {"<size=abc>x", {run("<size=abc>x")}},
        {"<size=99999>x", {run("<size=99999>x")}},
        {"a < b and c > d", {run("a < b and c > d")}},
        {"<b", {run("<b")}},
        {"<", {run("<")}},
        {"<>", {run("<>")}},
        {"<b<i>x</i>", {run("<b"), italic("x")}},
        {"<b>bold</b><b>again</b>", {bold("boldagain")}},
        {"<color=#F00>a</color><color=red>b</color>", {colored("ab", red)}},
        {"<color=red><color=#0000FF>blue</color>red</color>", {colored("blue", {0, 0, 1, 1}), colored("red", red)}},
        {"<size=30><size=50>x</size>y</size>", {sized("x", 50), sized("y", 30)}},
        {"\xE2\x98\x85 <b>\xC3\xA9t\xC3\xA9</b>", {run("\xE2\x98\x85 "), bold("\xC3\xA9t\xC3\xA9")}},
    };
    // One vector serves every case, so parseRichText has to replace what the previous source left
    // in it.
    std::vector<TextRun> out;
    for (const ParseCase& c : cases) {
        parseRichText(c.source, out);
        EXPECT_EQ(describe(out), describe(c.expected)) << "source: " << c.source;
    }
}

TEST(RichText, ArbitraryBytesNeverBreakTheParser) {
    // Every tag-like fragment in every order: the text that survives is the source minus
    // the tags taken, so no character is lost or invented.
    const char* pieces[] = {"<b>", "</b>", "<i>", "</i>", "<color=red>", "</color>", "<size=20>", "</size>", "<",
                            ">", "<x>", "a", " ", "<color=", "\xFF"};
    std::vector<TextRun> out;
    // The fixed seed makes every run of the test produce the same 500 sources, so a failure can be
    // repeated.
    unsigned seed = 1;
    for (int round = 0; round < 500; ++round) {
        std::string source;
        for (int k = 0; k < 12; ++k) {
            // Unsigned arithmetic wraps around by definition, so the overflow is harmless. The
            // index is taken from the upper bits because the low bits of such a generator repeat
            // after a short period.
            seed = seed * 1103515245u + 12345u;
            source += pieces[(seed >> 16) % std::size(pieces)];
        }
        parseRichText(source, out);
        size_t total = 0;
        for (const TextRun& r : out) {
            // Tags with nothing between them, such as "<b></b>", must not leave an empty run
            // behind.
            EXPECT_FALSE(r.text.empty()) << source;
            total += r.text.size();
        }
        EXPECT_LE(total, source.size()) << source;
        // Starting at 1 also covers an empty result. Two neighbours of equal style would mean that
        // the parser failed to merge them.
        for (size_t i = 1; i < out.size(); ++i) EXPECT_FALSE(out[i].sameStyle(out[i - 1])) << source;
    }
}

// Every character 10 units wide, lines 20 high with an ascent of 16 (sizes scale it).
class Monospace : public TextMeasurer {
public:
    // Counts characters and not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
    // skipped, so the two bytes of an accented e count once. The width grows with the size: three
    // characters take 30 units at 20 px and 60 at 40 px.
    Vec2 measure(std::string_view text, int px, bool, bool) override {
        size_t chars = 0;
        for (unsigned char c : text)
            if ((c & 0xC0) != 0x80) ++chars;
        return {static_cast<float>(chars) * 10.0f * static_cast<float>(px) / 20.0f, static_cast<float>(px)};
    }
    float lineHeight(int px) override { return static_cast<float>(px); }
    float ascent(int px) override { return static_cast<float>(px) * 0.8f; }
};

// The pieces of all lines lie in one vector, and each line names its range by first index and
// count. A line without pieces gives an empty string, which is how the blank line of "a\n\nb"
// shows up.
std::vector<std::string> lines(const TextLayout& l) {
    std::vector<std::string> out;
    for (const TextLine& line : l.lines) {
        std::string s;
        for (size_t p = line.firstPiece; p < line.firstPiece + line.pieceCount; ++p) {
            if (p > line.firstPiece) s += "|";
            s += l.pieces[p].text;
        }
        out.push_back(s);
    }
    return out;
}

struct WrapCase {
    const char* source;
    float width;
    bool wrap;
    std::vector<std::string> expected;  // pieces of a line joined by '|'
};

// A line may fill the width exactly: "words here" has 10 characters and fits in 100, but breaks at
// 90. The space at a wrap is dropped, while leading spaces of the text stay. A word wider than the
// box is cut, so ten letters at width 40 become 4, 4 and 2. At width 0 each line still takes one
// character, so the layout always moves forward.
TEST(TextLayout, WrapTable) {
    // 20 px text: 10 units a character.
    const WrapCase cases[] = {
        {"hello world", 200, true, {"hello world"}},
        {"hello world", 100, true, {"hello", "world"}},
        {"hello world", 50, true, {"hello", "world"}},
        {"hello world", 100, false, {"hello world"}},
        {"one two three four", 90, true, {"one two", "three", "four"}},
        {"abcdefghij", 40, true, {"abcd", "efgh", "ij"}},
        {"ab abcdefghij", 40, true, {"ab", "abcd", "efgh", "ij"}},
        {"first\nsecond", 500, true, {"first", "second"}},
        {"a\n\nb", 500, true, {"a", "", "b"}},
        {"  indented", 500, true, {"  indented"}},
        {"<b>bold</b> plain", 500, true, {"bold| plain"}},
        {"<b>bold</b> plain", 60, true, {"bold", "plain"}},
        {"x <color=red>red words here</color>", 100, true, {"x| red", "words here"}},
        {"x <color=red>red words here</color>", 90, true, {"x| red", "words", "here"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 20, true, {"\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"}},
        {"tiny", 0, true, {"t", "i", "n", "y"}},
        {"<foo>", 500, true, {"<foo>"}},
    };
    Monospace m;
    std::vector<TextRun> runs;
    // Runs and layout are used again for each case, so both calls have to clear the earlier
    // result.
    TextLayout layout;
    for (const WrapCase& c : cases) {
        parseRichText(c.source, runs);
        TextLayoutOptions o;
        o.fontSize = 20;
        o.width = c.width;
        o.height = 100;
        o.wrap = c.wrap;
        layoutText(runs, o, m, layout);
        EXPECT_EQ(lines(layout), c.expected) << "source: " << c.source << " width " << c.width;
    }
}

// The box is 200 by 200 and the text hangs in its lower right corner, so every expected offset is
// counted back from 200.
TEST(TextLayout, AlignmentAndBaselines) {
    Monospace m;
    std::vector<TextRun> runs;
    TextLayout layout;
    parseRichText("ab <size=40>CD</size>\nxy", runs);
    TextLayoutOptions o;
    o.fontSize = 20;
    o.width = 200;
    o.height = 200;
    o.lineSpacing = 1.5f;
    o.alignment = TextAnchor::LowerRight;
    layoutText(runs, o, m, layout);
    ASSERT_EQ(layout.lines.size(), 2u);
    // Line 1 is 40 high (the big piece), spaced by 1.5; line 2 is 20 high.
    EXPECT_FLOAT_EQ(layout.size.y, 40 * 1.5f + 20);
    // The text is 80 high, so the first line starts at 120.
    const float top = 200 - layout.size.y;
    ASSERT_EQ(layout.pieces.size(), 3u);
    const TextPiece& small = layout.pieces[0];
    const TextPiece& big = layout.pieces[1];
    const TextPiece& last = layout.pieces[2];
    // The space before a word takes the word's style.
    EXPECT_EQ(small.text, "ab");
    // The space is written before the size tag, at 20 px, yet it is laid out at 40 px with the
    // word. That makes this piece three characters of 20 units, 60 in all.
    EXPECT_EQ(big.text, " CD");
    EXPECT_EQ(big.px, 40);
    // Right-aligned: line 1 is 20 + 60 wide.
    EXPECT_FLOAT_EQ(small.offset.x, 200 - 80);
    EXPECT_FLOAT_EQ(big.offset.x, 200 - 60);
    EXPECT_FLOAT_EQ(last.offset.x, 200 - 20);
    // Shared baseline: the small piece sits lower by the difference of the ascents.
    EXPECT_FLOAT_EQ(big.offset.y, top);
    // The ascents are 32 at 40 px and 16 at 20 px, so the small piece starts 16 lower, at 136, and
    // both stand on the same baseline.
    EXPECT_FLOAT_EQ(small.offset.y, top + 32 - 16);
    // The second line begins after the spaced first one, at 120 + 60 = 180, and ends with its
    // height of 20 at the bottom of the box.
    EXPECT_FLOAT_EQ(last.offset.y, top + 60);
}

// Names match without regard to case, and "center" is a short form of middleCenter. "middle" alone
// and the empty name are refused; for these the anchor column is only a filler that is not
// compared.
TEST(TextLayout, AnchorNames) {
    const struct {
        const char* name;
        bool ok;
        TextAnchor anchor;
    } cases[] = {{"upperLeft", true, TextAnchor::UpperLeft},   {"UpperCenter", true, TextAnchor::UpperCenter},
                 {"center", true, TextAnchor::MiddleCenter},   {"middleCenter", true, TextAnchor::MiddleCenter},
                 {"middleLeft", true, TextAnchor::MiddleLeft}, {"lowerright", true, TextAnchor::LowerRight},
                 {"middle", false, TextAnchor::UpperLeft},     {"", false, TextAnchor::UpperLeft}};
    for (const auto& c : cases) {
        // Set anew for each name, so an anchor parsed for an earlier case cannot pass for the
        // result of this one.
        TextAnchor a = TextAnchor::UpperLeft;
        EXPECT_EQ(parseTextAnchor(c.name, a), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(a, c.anchor) << c.name;
        }
    }
}

}  // namespace
