#pragma once
// HTML colour strings: "#RGB", "#RRGGBB", "#RRGGBBAA" and colour names.
#include <string_view>

#include "platform/core/math.h"

namespace platform {

// On failure returns false and sets `out` to transparent black.
bool tryParseHtmlColor(std::string_view text, Color& out);

}  // namespace platform
