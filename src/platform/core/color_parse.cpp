/*
 * Turns an HTML colour string into a Color whose channels are floats from 0 to 1. Text that starts
 * with '#' is read as hex digits, and the number of digits picks the format; other text is
 * lowercased and looked up in a fixed table of names. The output is reset before parsing, so a
 * failed call never leaves an older colour in it.
 */
#include "platform/core/color_parse.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace platform {
namespace {

// Gives -1 for a character that is no hex digit; the parser rejects those up front, so the
// arithmetic below never meets a negative digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    const char* name;
    Color color;
};

// Exact byte values, so "navy" equals "#000080".
constexpr Color rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1};
}

constexpr std::array<NamedColor, 22> kNames{{
    {"red", rgb(255, 0, 0)},          {"cyan", rgb(0, 255, 255)},      {"blue", rgb(0, 0, 255)},
    {"darkblue", rgb(0, 0, 160)},     {"lightblue", rgb(173, 216, 230)}, {"purple", rgb(128, 0, 128)},
    {"yellow", rgb(255, 255, 0)},     {"lime", rgb(0, 255, 0)},        {"fuchsia", rgb(255, 0, 255)},
    {"magenta", rgb(255, 0, 255)},    {"white", rgb(255, 255, 255)},   {"silver", rgb(192, 192, 192)},
    {"grey", rgb(128, 128, 128)},     {"black", rgb(0, 0, 0)},         {"orange", rgb(255, 165, 0)},
    {"green", rgb(0, 128, 0)},        {"brown", rgb(165, 42, 42)},     {"maroon", rgb(128, 0, 0)},
    {"olive", rgb(128, 128, 0)},      {"navy", rgb(0, 0, 128)},        {"teal", rgb(0, 128, 128)},
    {"aqua", rgb(0, 255, 255)},
}};

}  // namespace

bool tryParseHtmlColor(std::string_view text, Color& out) {
    out = Color::clear();
    if (text.empty()) return false;
    if (text[0] == '#') {
        std::string_view hex = text.substr(1);
        for (char c : hex)
            if (hexDigit(c) < 0) return false;
        auto pair = [&](size_t i) { return (hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1])) / 255.0f; };
        // Multiplying by 17 doubles the digit: "8" gives 8 * 17 = 136, the same as "88".
        auto single = [&](size_t i) { return (hexDigit(hex[i]) * 17) / 255.0f; };
        // Three and six digits give an opaque colour; with four or eight the last part is alpha.
        switch (hex.size()) {
            case 3: out = {single(0), single(1), single(2), 1}; return true;
            case 4: out = {single(0), single(1), single(2), single(3)}; return true;
            case 6: out = {pair(0), pair(2), pair(4), 1}; return true;
            case 8: out = {pair(0), pair(2), pair(4), pair(6)}; return true;
            default: return false;
        }
    }
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "gray") lower = "grey";
    for (const auto& n : kNames) {
        if (lower == n.name) {
            out = n.color;
            return true;
        }
    }
    return false;
}

}  // namespace platform
