#pragma once
// How a text is set: font, size, weight, wrapping and the alignment of its lines.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// What a text may make the renderer do. The longest text drawn, in bytes: several screens
// at the smallest sizes; a longer one is cut at a character before it is laid out or drawn.
constexpr std::size_t kMaxTextBytes = 4096;
constexpr int kMaxTextPx = 1024;        // font size; larger texts are not drawn
constexpr int kMaxTextRasterPx = 8192;  // width and height of one text's raster

// `utf8` cut to kMaxTextBytes, at the start of a character.
inline std::string_view drawnText(std::string_view utf8) {
    if (utf8.size() <= kMaxTextBytes) return utf8;
    std::size_t end = kMaxTextBytes;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    return utf8.substr(0, end);
}

enum class TextAlign { Left, Center, Right };

// One text raster: the cache key. `wrapWidth` 0 breaks lines only at '\n'.
struct TextStyle {
    std::string_view font = "fonts/DejaVuSans.ttf";  // inside the assets folder
    int px = 40;
    bool bold = false;
    bool italic = false;
    int wrapWidth = 0;
    TextAlign align = TextAlign::Left;  // of the lines of a multi-line text
};

// A text a screen will draw, as its raster is set (for rasterising it ahead).
struct TextNeed {
    std::string text;
    std::string font = "fonts/DejaVuSans.ttf";
    int px = 40;
    int wrapWidth = 0;
    bool bold = false, italic = false;
    TextAlign align = TextAlign::Left;
    bool operator==(const TextNeed&) const = default;
};

}  // namespace platform
