/*
 * Works out the size, position and screen placement of UI objects. Sizes are computed on demand by
 * walking up to the root canvas, while positions live in the transform and are corrected by
 * refresh whenever the anchors' reference point has moved. mappingOf refreshes the chain from the
 * root down and then projects the object's axes through the camera; the screen queries build on
 * that mapping. Calls that only read sizes, such as localRectOf, do not refresh positions.
 */
#include "platform/ui/ui_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

namespace platform {

namespace {

// Limit for the determinant, the screen area of one square local unit. degenerate and toLocal
// share it, so a mapping that passes the first can be inverted by the second.
constexpr float kDegenerate = 1e-8f;

const Canvas* rootCanvasOn(const GameObject& g) {
    auto* c = g.getComponent<Canvas>();
    return c && c->isRootCanvas() ? c : nullptr;
}

Camera cameraOf(const GameObject& g) {
    if (Engine* e = g.engine()) return e->camera();
    return {};
}

}  // namespace

// --- ScreenMapping ------------------------------------------------------------------------

bool ScreenMapping::degenerate() const { return std::fabs(determinant()) < kDegenerate; }

bool ScreenMapping::toLocal(Vec2 screen, Vec2& local) const {
    float det = determinant();
    if (std::fabs(det) < kDegenerate) return false;
    Vec2 d = screen - origin;
    // Solves the two axis equations by Cramer's rule. With origin (100, 100), axisX (2, 0) and
    // axisY (0, -2), det is -4 and screen point (110, 80) gives local (5, 10).
    local = {(d.x * axisY.y - d.y * axisY.x) / det, (axisX.x * d.y - axisX.y * d.x) / det};
    return true;
}

float ScreenMapping::angleDegrees() const {
    if (axisY.length() <= 0) return 0;
    // Screen y runs down, hence the minus: an upright axisY of (0, -1) gives 0 and one pointing
    // right, (1, 0), gives 90.
    return std::atan2(axisY.x, -axisY.y) * 180.0f / 3.14159265358979f;
}

// --- UiRect -------------------------------------------------------------------------------

void UiRect::describe(TypeBuilder<UiRect>& t) {
    // anchoredPosition is bound to the initial value, which ensureInit uses once; afterwards the
    // position is derived from the transform.
    t.field("anchorMin", &UiRect::anchorMin_)
        .field("anchorMax", &UiRect::anchorMax_)
        .field("pivot", &UiRect::pivot_)
        .field("anchoredPosition", &UiRect::initialAnchoredPosition_)
        .field("sizeDelta", &UiRect::sizeDelta_);
}

// A parent 800 wide with anchors at 0.25 and 0.75 and a sizeDelta of 20 gives 800 * 0.5 + 20 =
// 420. Where both anchors coincide, the parent's size drops out and sizeDelta is the size.
Vec2 UiRect::sizeOf(const GameObject& g) {
    if (const Canvas* c = rootCanvasOn(g)) return c->size();
    const GameObject* parent = g.parent();
    Vec2 parentSize = parent ? sizeOf(*parent) : Vec2{};
    if (auto* r = g.getComponent<UiRect>()) {
        return {parentSize.x * (r->anchorMax_.x - r->anchorMin_.x) + r->sizeDelta_.x,
                parentSize.y * (r->anchorMax_.y - r->anchorMin_.y) + r->sizeDelta_.y};
    }
    return parentSize;
}

Vec2 UiRect::pivotOf(const GameObject& g) {
    if (rootCanvasOn(g)) return {0.5f, 0.5f};
    if (auto* r = g.getComponent<UiRect>()) return r->pivot_;
    return {0.5f, 0.5f};
}

Rect UiRect::localRectOf(const GameObject& g) {
    Vec2 size = sizeOf(g), pivot = pivotOf(g);
    // A 100 x 40 element with pivot (0, 1) gets x = 0 and y = -40, so it hangs below its position.
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The pivot picks a point inside the anchor area. In a parent spanning -100..100, anchors 0 and 1
// with pivot 0.25 give -100 + 200 * 0.25 = -50.
Vec2 UiRect::anchorReference() const {
    const GameObject* parent = gameObject().parent();
    if (!parent) return {};
    Rect p = localRectOf(*parent);
    Vec2 lo{p.x + anchorMin_.x * p.width, p.y + anchorMin_.y * p.height};
    Vec2 hi{p.x + anchorMax_.x * p.width, p.y + anchorMax_.y * p.height};
    return {lo.x + (hi.x - lo.x) * pivot_.x, lo.y + (hi.y - lo.y) * pivot_.y};
}

// Runs from awake or from the first refresh, whichever comes earlier; the flag keeps the setting
// from overwriting later moves.
void UiRect::ensureInit() {
    if (initialised_) return;
    initialised_ = true;
    refParent_ = gameObject().parent();
    anchorRef_ = anchorReference();
    Vec3 p = transform().localPosition();
    transform().setLocalPosition({anchorRef_.x + initialAnchoredPosition_.x, anchorRef_.y + initialAnchoredPosition_.y, p.z});
}

void UiRect::refresh() {
    ensureInit();
    if (rootCanvasOn(gameObject())) return;  // the canvas places itself
    Vec2 ref = anchorReference();
    const GameObject* parent = gameObject().parent();
    if (parent != refParent_) {
        // A new parent: the move itself decided the local position (kept, or recomputed to
        // keep the world pose); measure anchoredPosition from the new reference.
        refParent_ = parent;
        anchorRef_ = ref;
        return;
    }
    if (ref == anchorRef_) return;
    Vec3 p = transform().localPosition();
    // Moves by the shift of the reference alone: from 10 to 30, a local x of 15 becomes 35 and the
    // anchored x stays 5.
    transform().setLocalPosition({p.x + ref.x - anchorRef_.x, p.y + ref.y - anchorRef_.y, p.z});
    anchorRef_ = ref;
}

Vec2 UiRect::anchoredPosition() {
    refresh();
    Vec3 p = transform().localPosition();
    return {p.x - anchorRef_.x, p.y - anchorRef_.y};
}

void UiRect::setAnchoredPosition(Vec2 v) {
    // Needed after a change of parent: otherwise the next refresh would adopt the new reference
    // and leave a position measured from the old one.
    refresh();
    Vec3 p = transform().localPosition();
    transform().setLocalPosition({anchorRef_.x + v.x, anchorRef_.y + v.y, p.z});
}

// A size or anchor may change the drawing with no transform moved.
void UiRect::noteChange() {
    if (Engine* e = gameObject().engine()) e->noteSceneChange();
}

// Each setter: bring the position up to date, change, and refresh again so the element
// follows its reference point.
void UiRect::setAnchorMin(Vec2 v) {
    refresh();
    anchorMin_ = v;
    noteChange();
    refresh();
}

void UiRect::setAnchorMax(Vec2 v) {
    refresh();
    anchorMax_ = v;
    noteChange();
    refresh();
}

void UiRect::setAnchors(Vec2 lo, Vec2 hi) {
    refresh();
    // Both anchors change between the two refreshes, so the element never follows a half-changed
    // pair.
    anchorMin_ = lo;
    anchorMax_ = hi;
    noteChange();
    refresh();
}

void UiRect::setPivot(Vec2 v) {
    refresh();
    // With coinciding anchors the reference point does not depend on the pivot: the transform
    // stays and the rectangle shifts around it.
    pivot_ = v;
    noteChange();
    refresh();
}

void UiRect::setSizeDelta(Vec2 v) {
    refresh();
    // The element's own size does not enter its reference point; children anchored to it pick up
    // the change in their own refresh.
    sizeDelta_ = v;
    noteChange();
    refresh();
}

void UiRect::refreshChain(GameObject& g) {
    // Parents go first, so every ancestor's position is settled before a child is placed in the
    // world.
    if (GameObject* parent = g.parent()) refreshChain(*parent);
    // A virtual call, not a type test: this runs for every UI element hit-tested or drawn.
    for (auto& c : g.components()) c->refreshLayout();
}

ScreenMapping UiRect::mappingOf(GameObject& g) {
    refreshChain(g);
    const Camera camera = cameraOf(g);
    const Transform& t = g.transform();
    Vec2 o = camera.worldToScreen(t.transformPoint({0, 0, 0}));
    Vec2 x = camera.worldToScreen(t.transformPoint({1, 0, 0}));
    Vec2 y = camera.worldToScreen(t.transformPoint({0, 1, 0}));
    // Subtracting the origin turns projected points into steps per unit: (400, 300) and (402, 300)
    // give an axisX of (2, 0).
    return {o, x - o, y - o};
}

void UiRect::screenCorners(Vec2 out[4]) {
    // Taken before the rectangle, because building the mapping refreshes the layout.
    ScreenMapping m = screenMapping();
    Rect r = localRect();
    out[0] = m.toScreen({r.x, r.y});
    out[1] = m.toScreen({r.x, r.y + r.height});
    out[2] = m.toScreen({r.x + r.width, r.y + r.height});
    out[3] = m.toScreen({r.x + r.width, r.y});
}

Rect UiRect::screenRect() {
    Vec2 c[4];
    screenCorners(c);
    // Starting from a real corner, not from zero, keeps the screen origin out of the bounds.
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool UiRect::screenPointToLocal(Vec2 screen, Vec2& local) { return screenMapping().toLocal(screen, local); }

Vec2 UiRect::localPointToScreen(Vec2 local) { return screenMapping().toScreen(local); }

bool UiRect::containsScreenPoint(Vec2 screen) {
    Vec2 local;
    return screenPointToLocal(screen, local) && localRect().contains(local);
}

}  // namespace platform
