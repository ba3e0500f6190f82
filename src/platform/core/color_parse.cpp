#include "platform/core/color_parse.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace platform {
namespace {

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

constexpr std::array<NamedColor, 16> kNames{{
    {"red", {1, 0, 0, 1}},          {"cyan", {0, 1, 1, 1}},
    {"blue", {0, 0, 1, 1}},         {"darkblue", {0, 0, 0.627f, 1}},
    {"lightblue", {0.678f, 0.847f, 0.902f, 1}}, {"purple", {0.502f, 0, 0.502f, 1}},
    {"yellow", {1, 1, 0, 1}},       {"lime", {0, 1, 0, 1}},
    {"fuchsia", {1, 0, 1, 1}},      {"magenta", {1, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},        {"silver", {0.753f, 0.753f, 0.753f, 1}},
    {"grey", {0.502f, 0.502f, 0.502f, 1}}, {"black", {0, 0, 0, 1}},
    {"orange", {1, 0.647f, 0, 1}},  {"green", {0, 0.502f, 0, 1}},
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
        auto single = [&](size_t i) { return (hexDigit(hex[i]) * 17) / 255.0f; };
        switch (hex.size()) {
            case 3: out = {single(0), single(1), single(2), 1}; return true;
            case 4: out = {single(0), single(1), single(2), single(3)}; return true;
            case 6: out = {pair(0), pair(2), pair(4), 1}; return true;
            case 8: out = {pair(0), pair(2), pair(4), pair(6)}; return true;
            default: return false;
        }
    }
    std::string lower(text);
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
