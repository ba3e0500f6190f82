#pragma once
// The rich-text subset of text labels: <b>..</b>, <i>..</i>, <color=#RRGGBB[AA]>..</color>
// (also #RGB, colour names, the value optionally in quotes) and <size=N>..</size> (N in
// UI units). Tag names are not case-sensitive. A tag that is unknown, malformed, has a
// bad value, or closes something that is not open is shown as plain text. Tags still
// open at the end apply to the end.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace platform {

struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool hasColor = false;
    Color color = Color::white();
    int size = 0;  // 0: the label's size

    bool sameStyle(const TextRun& o) const {
        return bold == o.bold && italic == o.italic && hasColor == o.hasColor && (!hasColor || color == o.color) &&
               size == o.size;
    }
    bool operator==(const TextRun&) const = default;
};

// Splits `source` into runs of one style; neighbouring runs always differ in style.
// Reuses `out`'s storage.
void parseRichText(std::string_view source, std::vector<TextRun>& out);

}  // namespace platform
