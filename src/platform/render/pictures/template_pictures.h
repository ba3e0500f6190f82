#pragma once
// The pictures a template draws when it is copied into the game, with the size each is
// drawn at: what the picture cache can rasterise before that copy is shown. Its sprites,
// the UI images and raw images of its own UI canvases, and its scratch covers' hints.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reference_screen.h"
#include "platform/core/template.h"
#include "platform/render/graphics.h"

namespace platform {

// Deeper template trees are refused by the builder anyway.
constexpr int kTemplateWalkDepth = 64;
// The scale a template node's "scale" gives its object (a number, or [x, y] or [x, y, z]).
Vec3 templateNodeScale(JsonView node);

// Active objects and enabled components only (what the copy's first frame draws).
// `parentScale` is the world scale of the object the copy goes under and `screen` the
// screen's size in pixels (a UI canvas is scaled to it); an unreadable template gives none.
std::vector<Graphics::PictureNeed> templatePictures(const Template& level, Vec3 parentScale, float pixelsPerUnit,
                                                   Vec2 screen = kReferenceScreenSize);

}  // namespace platform
