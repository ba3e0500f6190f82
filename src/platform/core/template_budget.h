#pragma once
// What a template from outside (a pack's level) may make the game build, counted on its
// JSON before anything is built: objects, components, colliders, scratch covers, included
// parts, text, and the range of every number that reaches the physics, the renderer or
// the layout. A level past any of these is left out like a broken one.
//
// The limits sit far above what the game's own levels need (the largest of the built-in
// levels and of the sample pack: 52 KB of JSON, 143 objects, 145 components, 5 colliders,
// 3 covers, 25 square units of cover, no include, 4.6 K characters of text, no text over 71
// characters, no list over 39 entries, no number past 940, a world scale of 1.6, sizes up
// to 6.7 units) and far below what hurts: Box2D's mass and inertia overflow a float once a
// shape's extent nears 1e9 units, pairs of overlapping colliders grow with the square of
// their count, and a cover's grid and texture with its area.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/core/template.h"
#include "platform/json/json_value.h"

namespace platform {

struct TemplateBudget {
    std::size_t maxTextBytes = 256u << 10;  // the template's JSON text (5x the largest level)
    std::size_t maxObjects = 2000;          // 14x
    std::size_t maxComponents = 4000;       // 27x
    std::size_t maxColliders = 64;          // 13x; 1000 overlapping ones took seconds a frame
    std::size_t maxCovers = 16;             // ScratchCover grids
    double maxCoverArea = 110;              // square world units of all covers: two screens, 4x
    std::size_t maxIncludes = 64;           // included parts, counted as often as they are included
    std::size_t maxTextChars = 16u << 10;   // all texts of the tree together
    std::size_t maxTextLength = 2048;       // one text
    std::size_t maxListLength = 512;        // one list (points, positions, states)
    double maxNumber = 1e4;                 // any number: 10x the largest, 5x the screen's 1920 px
    double maxScale = 100;                  // an object's scale, and all scales along its path
    double maxWorldExtent = 100;            // sizes and radii times the world scale: 10 screen heights
    double maxFontSize = 500;               // text size times the world scale
    double maxCellsPerUnit = 200;           // a cover's grid density
};

// What the tree makes the game build, when it keeps to the budget.
struct TemplateCost {
    std::size_t objects = 0, components = 0, colliders = 0, covers = 0, includes = 0, textChars = 0;
    double coverArea = 0;
};

// A rule of the caller's for each component (which types a pack level may carry):
// empty when the component may stay, else what is wrong with it.
using ComponentRule = std::function<std::string(std::string_view type, JsonView component)>;

// Counts `tree` against `budget`, its includes through `includes`. An error (BadData)
// "<source>: object 'path': field 'name': ..." names the first thing past the budget.
Result<TemplateCost> checkTemplateBudget(const Template& tree, const TemplateBudget& budget,
                                         const TemplateLoader& includes, const ComponentRule& rule = {});

}  // namespace platform
