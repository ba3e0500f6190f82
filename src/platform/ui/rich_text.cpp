/*
 * Turns tagged text into runs of uniform style in one pass from left to right. parseRichText finds
 * candidate tags, readTag checks them against the styles now open, append writes the text before
 * an accepted tag in the old style, and apply then changes the style. readTag refuses a closing
 * tag with nothing open, which is what lets apply decrement and pop without checks. A refused tag
 * stays in the plain text.
 */
#include "platform/ui/rich_text.h"

#include <cctype>
#include <charconv>

#include "platform/core/color_parse.h"

namespace platform {

namespace {

// Farthest distance in bytes from '<' to its '>', so a tag body holds at most 63. With a later '>'
// the '<' is plain text.
constexpr size_t kLongestTag = 64;
constexpr int kLargestSize = 1000;

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view unquote(std::string_view v) {
    // The length check keeps a lone quote character from serving as both opening and closing
    // quote.
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        return v.substr(1, v.size() - 2);
    return v;
}

bool parseSize(std::string_view v, int& out) {
    v = unquote(v);
    float value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The whole value must be a number, so "12px" fails. The range is tested before rounding: 12.5
    // becomes 13, but 0.6 and 1000.4 are refused. The negated comparison also refuses NaN.
    if (ec != std::errc() || end != v.data() + v.size() || !(value >= 1) || value > kLargestSize) return false;
    out = static_cast<int>(value + 0.5f);
    return true;
}

struct Style {
    // Bold and italic are depths, so closing one of two nested bold tags leaves the text bold.
    // Colours and sizes are stacks whose last entry applies. The four are independent, so tags may
    // close in another order than they opened.
    int bold = 0, italic = 0;
    std::vector<Color> colors;
    std::vector<int> sizes;
};

// The first `used` entries of out are this parse's result; later ones are leftovers whose strings
// get reused. Text in the last run's style joins that run: an empty bold pair between a and c
// yields the single run ac.
void append(std::vector<TextRun>& out, size_t& used, const Style& style, std::string_view text) {
    if (text.empty()) return;
    TextRun probe;
    probe.bold = style.bold > 0;
    probe.italic = style.italic > 0;
    probe.hasColor = !style.colors.empty();
    if (probe.hasColor) probe.color = style.colors.back();
    probe.size = style.sizes.empty() ? 0 : style.sizes.back();
    if (used > 0 && out[used - 1].sameStyle(probe)) {
        out[used - 1].text.append(text);
        return;
    }
    if (used == out.size()) out.emplace_back();
    TextRun& run = out[used++];
    run.bold = probe.bold;
    run.italic = probe.italic;
    run.hasColor = probe.hasColor;
    // A reused run may hold an old colour, which the defaulted operator== would still compare.
    run.color = probe.hasColor ? probe.color : Color::white();
    run.size = probe.size;
    run.text.assign(text);
}

enum class TagKind { None, OpenBold, CloseBold, OpenItalic, CloseItalic, OpenColor, CloseColor, OpenSize, CloseSize };

struct Tag {
    TagKind kind = TagKind::None;
    Color color;
    int size = 0;
};

// Reads the tag `body` (between < and >); None when it is not a tag we take here.
Tag readTag(std::string_view body, const Style& style) {
    Tag tag;
    if (body.empty()) return tag;
    if (body.front() == '/') {
        std::string_view name = body.substr(1);
        if (equalsNoCase(name, "b") && style.bold > 0) tag.kind = TagKind::CloseBold;
        else if (equalsNoCase(name, "i") && style.italic > 0) tag.kind = TagKind::CloseItalic;
        else if (equalsNoCase(name, "color") && !style.colors.empty()) tag.kind = TagKind::CloseColor;
        else if (equalsNoCase(name, "size") && !style.sizes.empty()) tag.kind = TagKind::CloseSize;
        return tag;
    }
    if (equalsNoCase(body, "b")) tag.kind = TagKind::OpenBold;
    else if (equalsNoCase(body, "i")) tag.kind = TagKind::OpenItalic;
    size_t eq = body.find('=');
    if (tag.kind != TagKind::None || eq == std::string_view::npos) return tag;
    std::string_view name = body.substr(0, eq), value = body.substr(eq + 1);
    if (equalsNoCase(name, "color") && tryParseHtmlColor(unquote(value), tag.color)) tag.kind = TagKind::OpenColor;
    else if (equalsNoCase(name, "size") && parseSize(value, tag.size)) tag.kind = TagKind::OpenSize;
    return tag;
}

void apply(const Tag& tag, Style& style) {
    switch (tag.kind) {
        case TagKind::OpenBold: ++style.bold; break;
        case TagKind::CloseBold: --style.bold; break;
        case TagKind::OpenItalic: ++style.italic; break;
        case TagKind::CloseItalic: --style.italic; break;
        case TagKind::OpenColor: style.colors.push_back(tag.color); break;
        case TagKind::CloseColor: style.colors.pop_back(); break;
        case TagKind::OpenSize: style.sizes.push_back(tag.size); break;
        case TagKind::CloseSize: style.sizes.pop_back(); break;
        case TagKind::None: break;
    }
}

}  // namespace

void parseRichText(std::string_view source, std::vector<TextRun>& out) {
    Style style;
    size_t used = 0;
    size_t plainStart = 0, i = 0;
    while (i < source.size()) {
        if (source[i] != '<') {
            ++i;
            continue;
        }
        // The tag ends at the first '>'; another '<' first means this '<' is plain text.
        size_t close = std::string_view::npos;
        for (size_t j = i + 1; j < source.size() && j - i <= kLongestTag; ++j) {
            if (source[j] == '<') break;
            if (source[j] == '>') {
                close = j;
                break;
            }
        }
        Tag tag;
        if (close != std::string_view::npos) tag = readTag(source.substr(i + 1, close - i - 1), style);
        if (tag.kind == TagKind::None) {
            ++i;  // shown as written
            continue;
        }
        append(out, used, style, source.substr(plainStart, i - plainStart));
        apply(tag, style);
        // For the letter a, an opening bold tag, then c: the tag spans indexes 1 to 3, a is
        // written plain, and both indexes move to 4, where c starts.
        plainStart = i = close + 1;
    }
    append(out, used, style, source.substr(plainStart));
    out.resize(used);
}

}  // namespace platform
