#pragma once
// A group setting for a part of a UI tree: its alpha multiplies the alpha of everything
// drawn below it; "interactable": false makes the buttons below it ignore clicks;
// "blocksRaycasts": false lets the pointer pass through the graphics below it to whatever
// lies underneath (a dragged piece lets the drop reach the slot under it). Groups nest
// (alphas multiply, any false wins) unless a group ignores the groups above it.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/render/drawable.h"

namespace platform {

class CanvasGroup final : public Component, public DrawSettings {
public:
    float alpha = 1;                  // "alpha"
    bool interactable = true;         // "interactable"
    bool blocksRaycasts = true;       // "blocksRaycasts"
    bool ignoreParentGroups = false;  // "ignoreParentGroups"

    static void describe(TypeBuilder<CanvasGroup>& t);

    void setAlpha(float a) { alpha = a; }
    void setInteractable(bool on) { interactable = on; }
    void setBlocksRaycasts(bool on) { blocksRaycasts = on; }

    void settingsKey(DrawHasher& key) const override;
    void onEnable() override { watch(engine()); }
    void onDisable() override { unwatch(); }
    void onDestroy() override { unwatch(); }
};

// The combined effect of the enabled groups on an object and above it.
struct GroupEffect {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupEffect groupEffectOf(const GameObject& object);

}  // namespace platform
