#pragma once
// How a text is set: font, size, weight, wrapping and the alignment of its lines.
#include <string_view>

namespace platform {

enum class TextAlign { Left, Center, Right };

// One text raster: the cache key. `wrapWidth` 0 breaks lines only at '\n'.
struct TextStyle {
    std::string_view font = "fonts/DejaVuSans.ttf";  // asset-relative or absolute path
    int px = 40;
    bool bold = false;
    bool italic = false;
    int wrapWidth = 0;
    TextAlign align = TextAlign::Left;  // of the lines of a multi-line text
};

}  // namespace platform
