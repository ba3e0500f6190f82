#pragma once
// The portrait screen the game is drawn for, in pixels. The renderer's canvas, the
// headless screen, the camera and every UI canvas's reference resolution start from it;
// a real screen of another size is scaled to it.
#include "platform/core/math.h"

namespace platform {

inline constexpr int kReferenceScreenWidth = 1080;
inline constexpr int kReferenceScreenHeight = 1920;
inline constexpr Vec2 kReferenceScreenSize{static_cast<float>(kReferenceScreenWidth),
                                           static_cast<float>(kReferenceScreenHeight)};

}  // namespace platform
