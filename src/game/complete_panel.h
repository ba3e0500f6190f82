#pragma once
// The level-complete panel's staging. When the panel is shown, the level's after-state
// first plays out in full colour: the panel waits for the level's own animations and
// tweens to finish (looping ones excepted, and never longer than a few seconds), then
// for a beat. Only then does the compact card come in, at the top or the bottom of the
// screen where it covers least of the level's figures, with a headline drawn from the
// seeded randomness and decorations placed only where they cover no figure and not the
// card, and never under an ad banner. `ready()` tells when the card has landed (the moment for a picture).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/ui/ui_rect.h"

namespace wobble {

class CompletePanel : public platform::Component {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    ObjectRef Card;                      // the compact card: headline, closing line, next button
    ObjectRef Headline;                  // a TextLabel inside the card
    std::vector<std::string> Headlines;  // one is drawn each time
    std::vector<ObjectRef> Decorations;  // confetti and such, placed around the figures
    float beatSeconds = 0.8f;            // the after-state alone, once it has settled
    float settleLimitSeconds = 3.0f;     // the longest wait for the level's animations
    float cardSeconds = 0.6f;            // the card's entrance

    static constexpr float kMargin = 36;  // screen pixels between the card and the screen's edge

    static void describe(platform::TypeBuilder<CompletePanel>& t);
    void onEnable() override;

    bool ready() const { return ready_; }
    // Where the card went: true at the top of the screen.
    bool cardOnTop() const { return onTop_; }

    // What a level shows, on the screen: pictures and texts are figures; drawn shapes
    // (hills, tiles, panels) are scenery, which weighs less when the card is placed.
    // Backdrops that fill most of the screen are marked as such.
    struct Figure {
        platform::Rect rect;
        bool scenery = false;
        bool backdrop = false;
    };
    static void figuresOf(platform::Engine& engine, const platform::GameObject& level, std::vector<Figure>& out);
    // True once nothing under `level` animates towards an end any more.
    static bool settled(platform::Engine& engine, const platform::GameObject& level);

private:
    platform::Routine present();
    void showCard(platform::GameObject* level);
    void placeDecorations();

    std::vector<Figure> figures_;
    platform::Rect banner_;  // an ad banner on screen, if any
    bool ready_ = false;
    bool onTop_ = false;
};

}  // namespace wobble
