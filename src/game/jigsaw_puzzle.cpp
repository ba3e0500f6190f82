/*
 * Runs the jigsaw from countdown to solved state. The countdown is a routine that steps a label
 * through its texts, then plans the scatter places and enables the pieces. Each piece, as it
 * starts, asks for its planned place by its position in Pieces, which is why the plan has to keep
 * the same order as that list. From then on the slots drive the puzzle: a successful drop calls
 * the check, which swaps the skip button for the confetti and the next button.
 */
#include "game/jigsaw_puzzle.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/jigsaw_pieces.h"
#include "platform/core/type_registry.h"
#include "platform/core/engine.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"

namespace wobble {

using platform::GameObject;
using platform::Rect;
using platform::Routine;
using platform::UiRect;
using platform::Vec2;
using platform::WaitSeconds;

void PuzzleScript::describe(platform::TypeBuilder<PuzzleScript>& t) {
    t.field("Pieces", &PuzzleScript::Pieces)
        .field("TimerText", &PuzzleScript::TimerText)
        .field("Top", &PuzzleScript::Top)
        .field("SkipBtn", &PuzzleScript::SkipBtn)
        .field("NextBtn", &PuzzleScript::NextBtn)
        .field("Confetti", &PuzzleScript::Confetti)
        .method("CheckPuzzle", &PuzzleScript::CheckPuzzle);
}

void PuzzleScript::start() { startRoutine(Countdown()); }

Routine PuzzleScript::Countdown() {
    auto showLabel = [this](const std::string& text, bool shown) {
        platform::TextLabel* label = TimerText.get();
        if (!label) return;
        if (shown) label->setText(text);
        label->gameObject().setActive(shown);
    };
    // From the first "3" to the pieces' release takes 3 * (0.6 + 0.1) + 0.6 + 0.6 = 3.3 seconds.
    for (int i = 3; i > 0; --i) {
        showLabel(std::to_string(i), true);
        co_await WaitSeconds{kLabelSeconds};
        showLabel({}, false);
        co_await WaitSeconds{kGapSeconds};
    }
    co_await WaitSeconds{kPauseBeforeGo};
    showLabel("GO", true);
    co_await WaitSeconds{kLabelSeconds};
    showLabel({}, false);
    setShown(Top, true);
    // The plan must be ready before the pieces are enabled: DragController::start() asks for its
    // target once and would otherwise get a spot in the middle.
    planScatter();
    for (const platform::Ref<DragController>& piece : Pieces)
        if (DragController* drag = piece.get()) drag->setEnabled(true);
}

void PuzzleScript::planScatter() {
    // Cleared first, so that an early return below leaves no targets and scatterTarget() falls
    // back to the middle.
    scatterTargets_.clear();
    DragController* first = Pieces.empty() ? nullptr : Pieces.front().get();
    GameObject* room = first ? first->PanelObj.get() : nullptr;
    auto* roomRect = room ? room->getComponent<UiRect>() : nullptr;
    auto* pieceRect = first ? first->gameObject().getComponent<UiRect>() : nullptr;
    if (!roomRect || !pieceRect) return;
    const float gap = 24;
    // The board: the home slots together, with its frame.
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const platform::Ref<DragController>& piece : Pieces) {
        GameObject* home = piece ? piece->ParentObj.get() : nullptr;
        auto* slot = home ? home->getComponent<UiRect>() : nullptr;
        if (!slot) return;
        const Rect r = slot->screenRect();
        lo = {std::min(lo.x, r.x), std::min(lo.y, r.y)};
        hi = {std::max(hi.x, r.x + r.width), std::max(hi.y, r.y + r.height)};
    }
    const Rect b{lo.x - gap, lo.y - gap, hi.x - lo.x + 2 * gap, hi.y - lo.y + 2 * gap};
    const Rect area = roomRect->screenRect(), p = pieceRect->screenRect();
    // The free bands below and above the board, filled row by row from the board outwards.
    std::vector<Vec2> spots;
    // A row needs a gap at both ends as well as between pieces. With an area 1000 wide and pieces
    // 150 wide, (1000 - 24) / 174 gives 5 columns, a row 846 wide and a first centre 152 from the
    // area's left edge.
    const int columns = static_cast<int>((area.width - gap) / (p.width + gap));
    if (columns < 1) return;
    const float rowWidth = static_cast<float>(columns) * (p.width + gap) - gap;
    const float left = area.x + (area.width - rowWidth) * 0.5f + p.width * 0.5f;
    // Here y is the centre of a row, so half a piece height is added for the test against the
    // area's edge.
    for (float y = b.y + b.height + gap + p.height * 0.5f; y + p.height * 0.5f <= area.y + area.height - gap; y += p.height + gap)
        for (int c = 0; c < columns; ++c) spots.push_back({left + static_cast<float>(c) * (p.width + gap), y});
    for (float y = b.y - gap - p.height * 0.5f; y - p.height * 0.5f >= area.y + gap; y -= p.height + gap)
        for (int c = 0; c < columns; ++c) spots.push_back({left + static_cast<float>(c) * (p.width + gap), y});
    if (spots.size() < Pieces.size()) return;  // no room: the pieces scatter over the middle
    // Cutting the tail keeps the spots found first, so the second band is used just when the first
    // is too small. The shuffle comes after the cut, or it would mix in the far spots.
    spots.resize(Pieces.size());
    for (size_t i = spots.size(); i > 1; --i)
        std::swap(spots[i - 1], spots[static_cast<size_t>(engine().randomRange(0, static_cast<int>(i)))]);
    const platform::Camera& camera = engine().camera();
    // Jitter is at most 12 on each axis, half the gap, so two neighbours pushed towards each other
    // can touch but not overlap.
    for (Vec2 spot : spots) {
        // A little askew, as pieces tipped out of a box lie.
        const Vec2 jitter{(engine().randomValue() * 2 - 1) * gap * 0.5f, (engine().randomValue() * 2 - 1) * gap * 0.5f};
        platform::Vec3 w = camera.screenToWorld(spot + jitter);
        scatterTargets_.push_back({w.x, w.y, 0});
    }
}

platform::Vec3 PuzzleScript::scatterTarget(const DragController& piece) const {
    // Both bounds matter: the target list is empty when planning gave up.
    for (size_t i = 0; i < Pieces.size() && i < scatterTargets_.size(); ++i)
        if (Pieces[i].get() == &piece) return scatterTargets_[i];
    return DragController::middleScatterSpot(engine());
}

void PuzzleScript::CheckPuzzle() {
    // One missing or misplaced piece ends the check. CurrentParent is set by a drop and not
    // cleared by a lift, so a piece still in the hand counts by its last slot.
    for (const platform::Ref<DragController>& piece : Pieces) {
        DragController* drag = piece.get();
        if (!drag || drag->CurrentParent.get() != drag->ParentObj.get()) return;
    }
    setShown(SkipBtn, false);
    setShown(Confetti, true);
    setShown(NextBtn, true);
}

}  // namespace wobble
