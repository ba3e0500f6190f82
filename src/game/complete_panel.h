#pragma once
// The level-complete panel's staging. When the panel is shown, the level's after-state
// first plays out in full colour: the panel waits for the level's own animations and
// tweens to finish (looping ones excepted, and never longer than a few seconds), then
// for a beat. Only then does the opaque card come in, always in the question card's
// slot (the same place every level, never over the payoff or an ad), with a headline
// drawn from the seeded randomness and decorations placed only where they cover no
// figure, not the card and no ad strip (banner, native ad panel). `ready()` tells when
// the card has landed (the moment for a picture).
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
    ObjectRef Slot;                      // where the card goes: the question card it replaces
    std::vector<ObjectRef> AdStrips;     // ad panels on screen (native ad) that nothing may cover
    ObjectRef Headline;                  // a TextLabel inside the card
    std::vector<std::string> Headlines;  // one is drawn each time
    std::vector<ObjectRef> Decorations;  // confetti and such, placed around the figures
    float beatSeconds = 0.8f;            // the after-state alone, once it has settled
    float settleLimitSeconds = 3.0f;     // the longest wait for the level's animations
    float cardSeconds = 0.6f;            // the card's entrance


    static void describe(platform::TypeBuilder<CompletePanel>& t);
    void onEnable() override;

    bool ready() const { return ready_; }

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
    std::vector<platform::Rect> adStrips_;  // the banner and ad panels on screen
    bool ready_ = false;
};

}  // namespace wobble
