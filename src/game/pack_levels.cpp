/*
 * Decides whether a pack's level template may be played, giving back an empty string or the first
 * reason against it. packLevelProblem runs the budget check with a rule applied to components,
 * then builds the tree off-scene and looks for LevelScript on its root. The rule reads the shared
 * set of type names, so allowInPackLevels must have added a type before a level using it is
 * checked.
 */
#include "game/pack_levels.h"

#include <memory>
#include <set>

#include "game/level_script.h"
#include "platform/core/engine.h"

namespace wobble {
namespace {

std::set<std::string, std::less<>>& allowedTypes() {
    // Being a function-local static, the set is built on first use, whichever function asks first.
    static std::set<std::string, std::less<>> types{
        "Animator",  "TweenOnEnable", "BoxCollider2D", "PolygonCollider2D", "CircleCollider2D", "LineRenderer",
        "RevealMask", "ScratchCover", "SpriteRenderer", "WorldText", "Button", "CanvasScaler", "Canvas",
        "CanvasGroup", "RawImage", "TextLabel", "UiImage", "UiRect", "BBCanvasScaler", "LevelScript"};
    return types;
}

}  // namespace

void allowInPackLevels(std::string_view typeName) { allowedTypes().emplace(typeName); }

bool allowedInPackLevels(std::string_view typeName) { return allowedTypes().count(typeName) != 0; }

const platform::TemplateBudget& packLevelBudget() {
    static const platform::TemplateBudget budget;
    return budget;
}

std::string packLevelProblem(platform::Engine& engine, const platform::Template& level, int gameCanvasOrder) {
    int descriptors = 0;
    auto rule = [&](std::string_view type, platform::JsonView component) -> std::string {
        if (!allowedInPackLevels(type)) return "a pack level cannot carry a " + std::string(type);
        // The count is kept outside the rule, so it runs on from one component to the next.
        if (type == "LevelScript" && ++descriptors > 1) return "a level has one LevelScript";
        if (type == "Canvas") {
            // Over the game's canvas it would cover the complete panel and take its taps.
            const platform::JsonView order = component["sortingOrder"];
            const long long value = order.is_number() ? order.get<long long>() : 0;
            // An equal order is refused too: with a game canvas at 10, a level canvas at 9 passes
            // and one at 10 does not.
            if (value >= gameCanvasOrder)
                return "a canvas of a level sorts below the game screen's (" + std::to_string(gameCanvasOrder) + ")";
        }
        return {};
    };
    const platform::TemplateLoader includes = [&engine](const std::string& name) { return engine.loadTemplate(name); };
    platform::Result<platform::TemplateCost> cost =
        platform::checkTemplateBudget(level, packLevelBudget(), includes, rule);
    if (!cost) return cost.error().message;
    platform::Result<std::unique_ptr<platform::GameObject>> tree = engine.buildOffScene(level);
    if (!tree) return tree.error().message;
    if (!(*tree)->getComponent<LevelScript>()) return level.source + ": the root object carries no LevelScript";
    return {};
}

}  // namespace wobble
