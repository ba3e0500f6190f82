#pragma once
// The intro jigsaw of the chosen card's picture: a countdown (3, 2, 1, "GO") while the
// pieces lie solved and cannot be dragged, then the pieces scatter and the player drops
// each one into a slot (the pieces land in the free room around the board). When every piece lies in its own home slot the skip button goes
// and the confetti and the next button come.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {
class TextLabel;
}

namespace wobble {

class DragController;

class PuzzleScript : public platform::Component {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    // Drag components disabled in the scene; the countdown's end enables them.
    std::vector<platform::Ref<DragController>> Pieces;
    platform::Ref<platform::TextLabel> TimerText;
    ObjectRef Top;      // the bar holding the skip button, shown after the countdown
    ObjectRef SkipBtn;  // hidden once solved
    ObjectRef NextBtn;  // shown once solved
    ObjectRef Confetti;

    // Shown for each of 3, 2, 1 and "GO", with a gap after each number and a pause before "GO".
    static constexpr float kLabelSeconds = 0.6f;
    static constexpr float kGapSeconds = 0.1f;
    static constexpr float kPauseBeforeGo = 0.6f;

    static void describe(platform::TypeBuilder<PuzzleScript>& t);

    void start() override;
    // Solved when every piece was last dropped into its own home slot.
    void CheckPuzzle();

    // Where `piece` flies when the countdown ends (world units): loose pieces lie side by
    // side in the free room around the board, in a seeded order, never on the board.
    platform::Vec3 scatterTarget(const DragController& piece) const;

private:
    platform::Routine Countdown();
    void planScatter();

    std::vector<platform::Vec3> scatterTargets_;  // one per entry of Pieces
};

}  // namespace wobble
