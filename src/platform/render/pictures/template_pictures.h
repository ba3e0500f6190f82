#pragma once
// The pictures a template's sprites draw when it is copied into the game, with the size
// each is drawn at: what the picture cache can rasterise before that copy is shown.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/template.h"
#include "platform/render/graphics.h"

namespace platform {

// Sprites of active objects and enabled renderers only (the ones the copy's first frame
// draws). `parentScale` is the world scale of the object the copy goes under; an unreadable
// template gives none.
std::vector<Graphics::PictureNeed> templatePictures(const Template& level, Vec3 parentScale, float pixelsPerUnit);

}  // namespace platform
