#pragma once
// The texts the game screen shows with a level (its question, its number, the badge of the
// gesture it asks for), named to the text cache before the level comes, so that the first
// frame of the level finds them rasterised.
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/template.h"
#include "platform/ui/text_label.h"

namespace platform {
class RenderSystem;
}

namespace wobble {

struct LevelTextLabels {
    platform::TextLabel* question = nullptr;  // shows the level's opening line
    platform::TextLabel* number = nullptr;    // "Level N"
    const std::vector<platform::Ref<platform::GameObject>>* options = nullptr;  // one badge per gesture
};

// `index` is the level's place in the list (its number is one more). Adds to what the
// render system prepares for the level's template; the labels are laid out before the
// next frame drawn.
void prepareLevelTexts(platform::RenderSystem& renderer, const platform::Template& level, int index,
                       const LevelTextLabels& labels);

}  // namespace wobble
