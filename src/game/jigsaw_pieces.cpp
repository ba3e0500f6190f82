#include "game/jigsaw_pieces.h"

#include "game/jigsaw_puzzle.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/ui_rect.h"

namespace wobble {

using platform::GameObject;
using platform::UiRect;

namespace {

// Moves `piece` under `area` without moving it on screen.
void moveKeepingScreenPlace(GameObject& piece, GameObject* area) {
    if (!area || piece.parent() == area) return;
    // Both layouts must be current, or the kept pose would be measured from stale places.
    UiRect::refreshChain(piece);
    UiRect::refreshChain(*area);
    piece.setParent(area, true);
}

}  // namespace

void DragController::describe(platform::TypeBuilder<DragController>& t) { t.field("PanelObj", &DragController::PanelObj); }

void DragController::awake() {
    ParentObj = gameObject().parent();
    rectTransform = gameObject().getComponent<UiRect>();
    canvasGroup = gameObject().addComponent<platform::CanvasGroup>();
    moveKeepingScreenPlace(gameObject(), PanelObj.get());
}

void DragController::start() {
    GameObject* puzzle = ParentObj ? ParentObj->parent() : nullptr;
    const PuzzleScript* script = puzzle ? puzzle->getComponent<PuzzleScript>() : nullptr;
    const platform::Vec3 target = script ? script->scatterTarget(*this) : middleScatterSpot(engine());
    scatter_ = platform::tween::moveTo(gameObject(), target, kScatterSeconds);
}

platform::Vec3 DragController::middleScatterSpot(platform::Engine& engine) {
    const float x = (engine.randomValue() * 2 - 1) * kScatterHalfWidth;
    const float y = (engine.randomValue() * 2 - 1) * kScatterHalfHeight;
    return {x, y, 0};
}

void DragController::onBeginDrag(platform::PointerEvent&) {
    // A piece the player has caught stays in the hand, even mid-flight.
    platform::tween::stop(engine(), scatter_);
    platform::audio(engine()).play("pickup");
    moveKeepingScreenPlace(gameObject(), PanelObj.get());
    // The slot under the pointer, not the piece, must receive the drop.
    if (canvasGroup) canvasGroup->setBlocksRaycasts(false);
}

void DragController::onDrag(platform::PointerEvent& e) {
    if (!rectTransform) return;
    rectTransform->setAnchoredPosition(rectTransform->anchoredPosition() + e.deltaUp());
}

void DragController::onEndDrag(platform::PointerEvent&) {
    if (canvasGroup) canvasGroup->setBlocksRaycasts(true);
}

void DropController::describe(platform::TypeBuilder<DropController>&) {}

void DropController::onDrop(platform::PointerEvent& e) {
    GameObject* piece = e.draggedObject;
    if (!piece || gameObject().childCount() > 0) return;
    auto* drag = piece->getComponent<DragController>();
    if (!drag) return;  // only puzzle pieces fit a slot
    piece->setParent(&gameObject(), true);
    if (auto* rect = piece->getComponent<UiRect>()) rect->setAnchoredPosition({0, 0});
    drag->CurrentParent = &gameObject();
    platform::audio(engine()).play("jigsaw_snap");
    if (GameObject* puzzle = gameObject().parent())
        if (auto* script = puzzle->getComponent<PuzzleScript>()) script->CheckPuzzle();
}

}  // namespace wobble
