#pragma once
// Rectangles of the UI. A UiRect lays its object out inside the rectangle of its parent
// (the parent's UiRect, or the canvas): the anchors pick a point or an area of the parent
// (0,0 its lower-left corner, 1,1 its upper-right), sizeDelta is the size beyond the
// anchor area, pivot the point of the rectangle (0..1 in each axis) that sits at
// anchoredPosition from the anchors' reference point. UI units are canvas units with y
// growing up; the object's own scale and z rotation, and those of its parents, apply.
//
// The object's transform holds the position: anchoredPosition is read from and written to
// its local position, so tweens, setParent(..., keepWorldPose) and game code that move
// the transform move the element. When the anchors' reference point shifts (the parent or
// the canvas changes size, anchors or pivot are edited) the element follows it, keeping
// its anchoredPosition. The "anchoredPosition" setting is applied when the object wakes.
//
// An object without a UiRect inside a canvas takes its parent's rectangle, centred on its
// own position.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/type_registry.h"

namespace platform {

// Minimum corner and size. Screen rects: x, y the top-left corner (y down). Local rects:
// x, y the lower-left corner in UI units relative to the pivot (y up).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

// Where an element's local UI space lands on the screen: screen = origin + axisX*x + axisY*y.
struct ScreenMapping {
    Vec2 origin, axisX, axisY;

    Vec2 toScreen(Vec2 local) const {
        return {origin.x + axisX.x * local.x + axisY.x * local.y, origin.y + axisX.y * local.x + axisY.y * local.y};
    }
    // False when the element is squashed flat (a zero scale somewhere).
    bool toLocal(Vec2 screen, Vec2& local) const;
    float determinant() const { return axisX.x * axisY.y - axisX.y * axisY.x; }
    bool degenerate() const;
    // Screen pixels per local unit along each local axis.
    float scaleX() const { return axisX.length(); }
    float scaleY() const { return axisY.length(); }
    // Clockwise turn on screen, in degrees (local up turned onto the screen).
    float angleDegrees() const;
    // Local x runs against the turned screen x: the picture is mirrored horizontally.
    bool mirrored() const { return determinant() > 0; }
};

class UiRect final : public Component {
public:
    static void describe(TypeBuilder<UiRect>& t);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    // Setters keep anchoredPosition.
    void setAnchorMin(Vec2 v);
    void setAnchorMax(Vec2 v);
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 v);
    void setSizeDelta(Vec2 v);

    Vec2 anchoredPosition();
    void setAnchoredPosition(Vec2 v);

    // Size in local UI units (the parent's size over the anchors, plus sizeDelta).
    Vec2 size() const { return sizeOf(gameObject()); }
    // The rectangle in local units relative to the pivot.
    Rect localRect() const { return localRectOf(gameObject()); }
    // Axis-aligned bounds of the element on the screen (rotation included).
    Rect screenRect();
    // The four corners on screen: lower-left, upper-left, upper-right, lower-right.
    void screenCorners(Vec2 out[4]);
    bool containsScreenPoint(Vec2 screen);
    // Screen point to local units relative to the pivot; false for a flattened element.
    bool screenPointToLocal(Vec2 screen, Vec2& local);
    Vec2 localPointToScreen(Vec2 local);
    ScreenMapping screenMapping() { return mappingOf(gameObject()); }

    // Brings the position up to date with the anchors' reference point.
    void refresh();
    void refreshLayout() override { refresh(); }

    void awake() override { ensureInit(); }

    // --- any UI object (with or without a UiRect) ----------------------------------------
    static Vec2 sizeOf(const GameObject& object);
    static Vec2 pivotOf(const GameObject& object);
    static Rect localRectOf(const GameObject& object);
    // Refreshes the canvas and the UiRects from the root down to `object` first.
    static ScreenMapping mappingOf(GameObject& object);
    static void refreshChain(GameObject& object);

private:
    Vec2 anchorReference() const;
    void ensureInit();
    void noteChange();

    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 initialAnchoredPosition_{};  // the setting, applied once
    Vec2 anchorRef_{};                // reference point the position is kept against
    const GameObject* refParent_ = nullptr;
    bool initialised_ = false;
};

}  // namespace platform
