#pragma once
// The world texts a template shows when it is copied into the game, set as each is drawn
// (size through the scales above it, wrap width in pixels): what the text cache can
// rasterise before that copy is shown.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/template.h"
#include "platform/render/graphics.h"

namespace platform {

// Texts of active objects and enabled components only (the ones the copy's first frame
// draws). `parentScale` is the world scale of the object the copy goes under; an
// unreadable template gives none.
std::vector<Graphics::TextNeed> templateTexts(const Template& level, Vec3 parentScale, float pixelsPerUnit);

}  // namespace platform
