/*
 * Turns the strips held at the top and bottom of the screen into a panel rect and a camera.
 * Enabling saves the scene's camera and applies the strips at once; each update works them out
 * again and applies them only if they changed; disabling puts the saved camera back. Every fit
 * starts from the saved camera, so repeated changes do not add up.
 */
#include "game/game_screen_layout.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "platform/net/http_system.h"
#include "platform/core/type_registry.h"
#include "platform/core/reference_screen.h"
#include "platform/ui/ui_rect.h"

namespace wobble {

using platform::Camera;
using platform::ScreenInsets;

namespace {
constexpr float kReferenceHeight = platform::kReferenceScreenHeight;
}

void GameScreenLayout::describe(platform::TypeBuilder<GameScreenLayout>& t) {
    t.field("playAreaTop", &GameScreenLayout::playAreaTop)
        .field("playAreaBottom", &GameScreenLayout::playAreaBottom)
        .field("bannerStrip", &GameScreenLayout::bannerStrip);
}

Camera GameScreenLayout::fittedCamera(const Camera& base, ScreenInsets insets, float playTop, float playBottom) {
    const float rows = base.screenSize.y / kReferenceHeight;
    const float top = playTop * rows, bottom = playBottom * rows;
    const float designed = bottom - top;
    const float freeTop = top + insets.top, freeBottom = bottom - insets.bottom;
    // An empty or inverted play area, or strips that swallow it, keep the base camera; this also
    // guards the divisions by designed and scale.
    if (!(designed > 0) || !(freeBottom > freeTop)) return base;
    // On a 1080x1920 screen a 150 pixel top strip leaves rows 424 to 1624, 1200 of the designed
    // 1350: scale is about 0.89 and the orthographic size grows by 1.125.
    const float scale = std::min(1.0f, (freeBottom - freeTop) / designed);
    // Where it still fits the play area moves no further than the banner pushes it.
    const float height = designed * scale;
    const float newTop = std::clamp(top, freeTop, freeBottom - height);

    Camera fitted = base;
    fitted.orthographicSize = base.orthographicSize / scale;
    const float worldTop = base.screenToWorld({base.screenSize.x / 2, top}).y;
    // Puts the world height seen at the old top row onto newTop. The new orthographic size must be
    // set first, as pixelsPerUnit is read from the fitted camera.
    fitted.centre.y = worldTop - (base.screenSize.y / 2 - newTop) / fitted.pixelsPerUnit();
    return fitted;
}

void GameScreenLayout::onEnable() {
    base_ = engine().camera();
    holdsCamera_ = true;
    // Laid out at once: the screen's first frame already has its final shape.
    apply(wanted());
}

ScreenInsets GameScreenLayout::wanted() const {
    ScreenInsets held = engine().heldScreenInsets();
    const AdsManager* ads = AdsManager::instanceIn(engine());
    if (!ads || ads->Banner_Sequence.empty() || !platform::http(engine()).isReachable()) return held;
    // The same side the networks put their banner on.
    float& side = ads->AdsConfig.app_dualAds == 1 ? held.top : held.bottom;
    // The larger of the two, not the sum, so a strip already held on this side is not counted
    // twice.
    side = std::max(side, bannerStrip * engine().camera().screenSize.y / kReferenceHeight);
    return held;
}

void GameScreenLayout::update() {
    const ScreenInsets insets = wanted();
    if (insets == applied_) return;
    apply(insets);
}

void GameScreenLayout::onDisable() {
    // The other screens see the camera as the scene set it.
    if (holdsCamera_) {
        // The screen may have been resized since the camera was saved, so the current size
        // survives the restore.
        const platform::Vec2 screen = engine().camera().screenSize;
        engine().camera() = base_;
        engine().camera().screenSize = screen;
    }
    holdsCamera_ = false;
}

void GameScreenLayout::apply(ScreenInsets insets) {
    applied_ = insets;
    if (auto* rect = gameObject().getComponent<platform::UiRect>()) {
        // Strips in screen pixels to the parent's units.
        float pixelsPerUnit = 1;
        if (platform::GameObject* parent = gameObject().parent())
            pixelsPerUnit = std::max(platform::UiRect::mappingOf(*parent).scaleY(), 1e-6f);
        const float top = insets.top / pixelsPerUnit, bottom = insets.bottom / pixelsPerUnit;
        rect->setSizeDelta({rect->sizeDelta().x, -(top + bottom)});
        // For a rect stretched over its parent with a centred pivot, strips of 150 and 0 units
        // give height -150 and shift -75: the top edge drops by 150, the bottom one stays.
        rect->setAnchoredPosition({rect->anchoredPosition().x, (bottom - top) / 2});
    }
    Camera base = base_;
    base.screenSize = engine().camera().screenSize;
    engine().camera() = fittedCamera(base, insets, playAreaTop, playAreaBottom);
}

}  // namespace wobble
