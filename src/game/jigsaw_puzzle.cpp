#include "game/jigsaw_puzzle.h"

#include <string>

#include "game/jigsaw_pieces.h"
#include "platform/core/type_registry.h"
#include "platform/ui/text_label.h"

namespace wobble {

using platform::Routine;
using platform::WaitSeconds;

namespace {

void setShown(const PuzzleScript::ObjectRef& object, bool shown) {
    if (platform::GameObject* o = object.get()) o->setActive(shown);
}

}  // namespace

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
    for (const platform::Ref<DragController>& piece : Pieces)
        if (DragController* drag = piece.get()) drag->setEnabled(true);
}

void PuzzleScript::CheckPuzzle() {
    for (const platform::Ref<DragController>& piece : Pieces) {
        DragController* drag = piece.get();
        if (!drag || drag->CurrentParent.get() != drag->ParentObj.get()) return;
    }
    setShown(SkipBtn, false);
    setShown(Confetti, true);
    setShown(NextBtn, true);
}

WOBBLE_COMPONENT(PuzzleScript)

}  // namespace wobble
