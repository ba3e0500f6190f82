/*
 * Folds the groups on an object and its ancestors into one effect, and feeds a group's own
 * settings to the draw hash. The walk runs from the object towards the root and keeps no state
 * between calls.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>
#include <typeinfo>

namespace platform {

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void CanvasGroup::settingsKey(DrawHasher& key) const {
    // Interactable too: a button's look follows it.
    key.add(alpha);
    // Bit 0 holds interactable and bit 1 ignoreParentGroups, so both set give 3 and neither can be
    // mistaken for the other.
    key.word(static_cast<std::uint64_t>(interactable) | static_cast<std::uint64_t>(ignoreParentGroups) << 1);
}

GroupEffect groupEffectOf(const GameObject& object) {
    GroupEffect effect;
    for (const GameObject* g = &object; g; g = g->parent()) {
        bool stop = false;
        for (auto& c : g->components()) {
            // The exact type: buttons ask up their parent chain every frame.
            const Component& component = *c;
            if (typeid(component) != typeid(CanvasGroup)) continue;
            auto* group = static_cast<CanvasGroup*>(c.get());
            if (!group->enabled()) continue;
            // Each factor is clamped before it multiplies: an alpha of 2 counts as 1, and 0.5
            // under 0.5 gives 0.25.
            effect.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
            effect.interactable = effect.interactable && group->interactable;
            effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts;
            stop = stop || group->ignoreParentGroups;
        }
        // Tested after the component loop, so other groups on the same object still count.
        if (stop) break;
    }
    return effect;
}

}  // namespace platform
