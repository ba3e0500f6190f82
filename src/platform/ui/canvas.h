#pragma once
// The root of a UI tree: a screen-space overlay drawn above the world. Canvas units are
// reference pixels (1080x1920 portrait) scaled to the actual screen by the CanvasScaler
// on the same object; without a scaler one canvas unit is one screen pixel.
//
// The canvas places its own object so that its children's transforms map canvas units
// onto the screen through the main camera: the object sits at the screen centre on the
// z = 0 plane, unturned, with a world scale of scaleFactor / pixelsPerUnit. UI objects
// therefore have meaningful world positions (a tween may move a UI object to a world
// point, and world sprites and UI line up). The canvas rectangle is centred on it, with
// y growing up, like every UI rectangle.
//
// Canvases with a higher "sortingOrder" are drawn, and take the pointer, on top; equal
// orders go by scene order (later on top). A Canvas below another Canvas is only a
// sorting override for its part of the tree; its layout comes from its UiRect.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reference_screen.h"
#include "platform/core/type_registry.h"
#include "platform/render/drawable.h"

namespace platform {

// How the canvas scale follows the screen: the scale of the reference resolution to the
// screen's width and height, blended in log space by matchWidthOrHeight (0 width, 1 height).
class CanvasScaler : public Component, public DrawSettings {
public:
    Vec2 referenceResolution = kReferenceScreenSize;  // "referenceResolution"
    float matchWidthOrHeight = 0;          // "matchWidthOrHeight", 0..1

    static void describe(TypeBuilder<CanvasScaler>& t);

    void setMatchWidthOrHeight(float weight);
    void setReferenceResolution(Vec2 resolution) { referenceResolution = resolution; }
    // Screen pixels per canvas unit for a screen of `screen` pixels.
    float scaleFactorFor(Vec2 screen) const;

    // Its canvas reads it enabled or not: watched from its creation on.
    void settingsKey(DrawHasher& key) const override;
    void awake() override { watch(engine()); }
    void onEnable() override { watch(engine()); }
    void onDestroy() override { unwatch(); }
};

class Canvas final : public Component, public DrawSettings {
public:
    int sortingOrder = 0;  // "sortingOrder"

    static void describe(TypeBuilder<Canvas>& t);

    void setSortingOrder(int order) { sortingOrder = order; }
    // No Canvas above it: it lays out and places its tree.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Screen pixels per canvas unit (the scaler's, or 1).
    float scaleFactor() const;
    Vec2 screenSize() const;
    // The canvas rectangle in canvas units (the screen divided by the scale factor).
    Vec2 size() const;

    // Puts the object where the canvas must be (done before every layout use; cheap).
    void refreshPose();
    void refreshLayout() override { refreshPose(); }

    // The nearest Canvas on the object or above it (enabled or not); null outside any canvas.
    static Canvas* of(const GameObject& object);

    void settingsKey(DrawHasher& key) const override;
    void awake() override { refreshPose(); }
    void onEnable() override {
        refreshPose();
        watch(engine());
    }
    void onDisable() override { unwatch(); }
    void onDestroy() override { unwatch(); }
};

}  // namespace platform
