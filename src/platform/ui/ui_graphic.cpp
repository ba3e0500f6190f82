/*
 * Keeps one process-wide list of enabled graphics and settles, for a draw, whether a graphic
 * shows, in what colour and where. Enabling adds the object to the list; disabling or destroying
 * it takes it out. prepareDraw is the gate in front of drawing and prepareDrawKey hashes its
 * result, while stateKey hashes settings alone and needs no layout.
 */
#include "platform/ui/ui_graphic.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"

namespace platform {

namespace {
std::vector<UiGraphic*>& registry() {
    static std::vector<UiGraphic*> all;
    return all;
}
}  // namespace

const std::vector<UiGraphic*>& UiGraphic::enabledGraphics() { return registry(); }

// Covers an object deleted with neither onDisable nor onDestroy run, which would leave a dangling
// pointer in the list.
UiGraphic::~UiGraphic() { unregister(); }

void UiGraphic::onEnable() {
    if (!registered_) {
        registry().push_back(this);
        registered_ = true;
    }
    attach(engine());
}

void UiGraphic::onDisable() {
    unregister();
    detach();
}

void UiGraphic::onDestroy() {
    unregister();
    detach();
}

void UiGraphic::unregister() {
    if (!registered_) return;
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    registered_ = false;
}

Canvas* UiGraphic::canvas() const { return Canvas::of(gameObject()); }

bool UiGraphic::isShown() const {
    if (!isActiveAndEnabled()) return false;
    Canvas* c = canvas();
    return c && c->isActiveAndEnabled();
}

int UiGraphic::drawOrder() const {
    Canvas* c = canvas();
    return c ? c->sortingOrder : 0;
}

bool UiGraphic::hitTest(Vec2 screen) {
    ScreenMapping m = UiRect::mappingOf(gameObject());
    Vec2 local;
    return m.toLocal(screen, local) && UiRect::localRectOf(gameObject()).contains(local);
}

bool UiGraphic::stateKey(DrawHasher& key) const {
    key.add(tint);
    key.add(stateTint_);
    ownSettingsKey(key);
    return true;
}

bool UiGraphic::prepareDraw(DrawState& out) {
    if (!isShown()) return false;
    out.color = multiply(tint, stateTint_);
    // Alphas multiply: 0.5 in the tint, 0.5 in the state tint and 0.5 from the groups give 0.125.
    out.color.a *= groupEffectOf(gameObject()).alpha;
    if (out.color.a <= 0) return false;
    // The mapping is built first because that refreshes the layout the rectangle is read from.
    out.mapping = UiRect::mappingOf(gameObject());
    if (out.mapping.degenerate()) return false;
    out.local = UiRect::localRectOf(gameObject());
    return out.local.width > 0 && out.local.height > 0;
}

bool UiGraphic::prepareDrawKey(DrawState& out, DrawHasher& key) {
    const bool shown = prepareDraw(out);
    // Hashed in both cases, so hiding a graphic changes its key.
    key.word(shown);
    if (!shown) return false;
    key.add(out.mapping.origin);
    key.add(out.mapping.axisX);
    key.add(out.mapping.axisY);
    key.add(out.local);
    key.add(out.color);
    return true;
}

}  // namespace platform
