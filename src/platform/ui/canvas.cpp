/*
 * Derives the canvas scale from the screen size and places a root canvas so that its units map
 * onto screen pixels through the camera. The scaler on the same object supplies the scale, size()
 * divides the screen by it, and refreshPose() turns it into a world scale and position; a canvas
 * below another one keeps its own pose. Nothing is cached here, so each call sees the current
 * screen, scaler and camera.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace platform {

void CanvasScaler::describe(TypeBuilder<CanvasScaler>& t) {
    t.field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    t.method("SetMatchWidthOrHeight", &CanvasScaler::setMatchWidthOrHeight);
}

void CanvasScaler::setMatchWidthOrHeight(float weight) { matchWidthOrHeight = std::clamp(weight, 0.0f, 1.0f); }

float CanvasScaler::scaleFactorFor(Vec2 screen) const {
    // Sizes of zero or less have no usable logarithm, so they give the neutral scale.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Clamped here as well, since the public field can be set without the setter.
    float weight = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space keeps the scale symmetric: twice as wide and half as high at
    // weight 0.5 gives 1, not 1.25.
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    // For a 1080x1920 reference and a 2160x1920 screen the logs are 1 and 0: weight 0 gives 2,
    // weight 1 gives 1 and weight 0.5 about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * weight);
}

void CanvasScaler::settingsKey(DrawHasher& key) const {
    key.add(referenceResolution);
    key.add(matchWidthOrHeight);
}

void Canvas::settingsKey(DrawHasher& key) const { key.word(static_cast<std::uint64_t>(static_cast<std::uint32_t>(sortingOrder))); }

void Canvas::describe(TypeBuilder<Canvas>& t) { t.field("sortingOrder", &Canvas::sortingOrder); }

Canvas* Canvas::of(const GameObject& object) {
    for (const GameObject* g = &object; g; g = g->parent())
        if (auto* c = g->getComponent<Canvas>()) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    for (const GameObject* g = gameObject().parent(); g; g = g->parent())
        if (g->getComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Goes on to the top instead of stopping at the first find, so the outermost canvas wins.
    for (const GameObject* g = gameObject().parent(); g; g = g->parent())
        if (auto* c = g->getComponent<Canvas>()) root = c;
    return root;
}

Vec2 Canvas::screenSize() const {
    if (Engine* e = gameObject().engine()) return e->screenSize();
    return kReferenceScreenSize;
}

float Canvas::scaleFactor() const {
    auto* scaler = gameObject().getComponent<CanvasScaler>();
    float s = scaler ? scaler->scaleFactorFor(screenSize()) : 1.0f;
    // Keeps the divisor in size() above zero.
    return s > 0 ? s : 1.0f;
}

Vec2 Canvas::size() const {
    Vec2 screen = screenSize();
    float s = scaleFactor();
    return {screen.x / s, screen.y / s};
}

void Canvas::refreshPose() {
    if (!isRootCanvas()) return;
    Engine* e = gameObject().engine();
    Camera camera;
    if (e) camera = e->camera();
    Transform& t = transform();
    // World units per canvas unit: a scale of 2 at 100 pixels per unit gives 0.02.
    const float worldScale = scaleFactor() / camera.pixelsPerUnit();
    Vec3 centre = camera.screenToWorld(camera.screenSize * 0.5f);
    centre.z = 0;
    Vec3 parentScale{1, 1, 1};
    if (Transform* up = t.parent()) parentScale = up->lossyScale();
    // Dividing by the parent's scale cancels it out: 0.02 under a parent scaled by 2 becomes 0.01
    // locally. An axis the parent scales to 0 is left undivided.
    auto div = [](float v, float s) { return s == 0 ? v : v / s; };
    Vec3 local{div(worldScale, parentScale.x), div(worldScale, parentScale.y), div(1.0f, parentScale.z)};
    if (!(t.localScale() == local)) t.setLocalScale(local);
    if (t.eulerAngles().z != 0) t.setEulerAngles({0, 0, 0});
    Vec3 now = t.position();
    // The tolerance keeps tiny rounding differences from setting the position again on every
    // refresh.
    if (std::fabs(now.x - centre.x) > 1e-6f || std::fabs(now.y - centre.y) > 1e-6f || now.z != 0) t.setPosition(centre);
}

}  // namespace platform
