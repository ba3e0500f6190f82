#pragma once
// The game screen makes room for an ad banner, as a phone game does: the panel's rect
// shrinks to the screen less the strips the banner holds, so the question card (anchored
// to the top) moves down under a top banner and the bottom bar with the native ad panel
// moves up over a bottom one; the camera then fits the level's play area, unscaled where
// it still fits and a little smaller where it does not, into the band left between them.
// While banners are wanted the banner's strip is held from the first frame, before the
// first banner has loaded, so the level does not jump when it arrives.
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"

namespace wobble {

class GameScreenLayout : public platform::Component {
public:
    // Screen rows of the reference 1080x1920 screen that bound every level's pictures
    // with no banner: below the question card, above the native ad panel.
    float playAreaTop = 274;
    float playAreaBottom = 1624;
    // Screen rows a phone banner takes (50 dp of a 360 dp wide screen).
    float bannerStrip = 150;

    static void describe(platform::TypeBuilder<GameScreenLayout>& t);
    void onEnable() override;
    void update() override;
    void onDisable() override;

    // The camera that shows the play area in the band left by `insets` (screen pixels),
    // given the camera as the scene set it.
    static platform::Camera fittedCamera(const platform::Camera& base, platform::ScreenInsets insets, float playTop,
                                         float playBottom);

private:
    void apply(platform::ScreenInsets insets);
    platform::ScreenInsets wanted() const;

    platform::Camera base_;  // the camera as it was before this screen moved it
    platform::ScreenInsets applied_;
    bool holdsCamera_ = false;
};

}  // namespace wobble
