#pragma once
// The text rasters a label would draw for a text it does not show yet, laid out at the
// label's present size and settings: what the text cache can rasterise ahead of the
// screen that sets the text (RenderSystem::alsoPrepareTexts).
#include <string_view>
#include <vector>

#include "platform/render/text_style.h"
#include "platform/ui/text_label.h"

namespace platform {

class RenderSystem;

// One need per laid-out piece. Measuring may size lines; it rasterises none.
std::vector<TextNeed> labelTexts(TextLabel& label, RenderSystem& renderer, std::string_view text);

}  // namespace platform
