/*
 * Turns button calls and pointer input into picture changes, then hands each win to PanelWait. The
 * button levels do everything inside RightButton, while Level_3 and Level_15 poll the pointer in
 * update and cast a physics ray to find what was pressed. Those two keep their drag state between
 * frames and set isLevelComplete before starting the wait, so repeated updates start it once.
 */
#include "levels/tap_levels.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"

namespace wobble {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

// --- right-answer pictures: Level_8, Level_10, Level_11 --------------------------------------

void AnswerPictureLevel::RightButton() {
    switchPicture({hidden(Outter), shown(Inner), animated(Inner)});
    PanelWait::own().startOn(*this);
}

// --- Level_13: the statue with the torch -----------------------------------------------------

void Level_13::describe(platform::TypeBuilder<Level_13>& t) {
    t.field("Fire", &Level_13::Fire)
        .field("Flag", &Level_13::Flag)
        .field("Liberty", &Level_13::Liberty)
        .method("RightButton", &Level_13::RightButton);
}

void Level_13::start() { switchPicture({paused(Flag), paused(Fire), paused(Liberty)}); }

// Flag gets both shown() and animated(), while Fire and Liberty get only animated(), so nothing
// here makes those two visible.
void Level_13::RightButton() {
    switchPicture({shown(Flag), animated(Flag), animated(Fire), animated(Liberty)});
    PanelWait::own().startOn(*this);
}

// --- Level_3: the dress for the party --------------------------------------------------------

void Level_3::describe(platform::TypeBuilder<Level_3>& t) {
    t.field("ModelAnimator", &Level_3::ModelAnimator)
        .field("AllModel", &Level_3::AllModel)
        .field("DragObj", &Level_3::DragObj)
        .field("isDragging", &Level_3::isDragging)
        .field("Iswin", &Level_3::Iswin)
        .method("OnOff", &Level_3::OnOff);
}

void Level_3::start() { IsPlay = true; }

void Level_3::OnOff(int i) {
    // Hiding every look first leaves at most one visible. With four entries, 2 shows the third,
    // while -1 or 4 fails the range check and leaves all of them hidden.
    for (const auto& look : AllModel) setShown(look, false);
    if (i >= 0 && i < static_cast<int>(AllModel.size())) setShown(AllModel[static_cast<size_t>(i)], true);
}

void Level_3::pickUp(GameObject& option, int look) {
    PanelNum = look;
    isDragging = true;
    if (look == 3) Iswin = true;
    DragObj = option.child(0);
    // Read before the drag moves the image, because the release puts it back here.
    if (GameObject* image = DragObj.get()) startPosition = image->transform().position();
    platform::audio(engine()).play("pickup");
}

void Level_3::update() {
    if (!IsPlay) return;
    platform::Input& input = engine().input();

    // Press, drag and release are tested in this order so that a tap that starts and ends within
    // one frame still picks up, drops and is judged.
    if (input.pointerPressed()) {
        // Straight down from the press: a press on a dress, or above it, picks it.
        Vec3 p = pointerOnPicture(engine());
        if (platform::RaycastHit2D hit = platform::Physics2D::raycast(engine(), p.xy(), Vec2{0, -1})) {
            GameObject& option = hit.collider->gameObject();
            if (option.tag == "PurpleDress") pickUp(option, 1);
            else if (option.tag == "PinkDress") pickUp(option, 2);
            else if (option.tag == "RedDress") pickUp(option, 3);
        }
    }

    if (isDragging)
        if (GameObject* image = DragObj.get())
            image->transform().setPosition(engine().camera().screenToWorld(input.pointerPosition(), 10));

    if (input.pointerReleased()) {
        isDragging = false;
        if (GameObject* image = DragObj.get()) {
            // Wherever it was dropped, she now wears it; the image goes back to its rail.
            OnOff(PanelNum);
            platform::audio(engine()).play(Iswin ? "drop" : "wrong");
            image->transform().setPosition(startPosition);
            // With the reference cleared, a later release without a new pick-up skips this block
            // and leaves the model's dress alone.
            DragObj = nullptr;
        }
        // This sits outside the image check, so a red pick wins even when DragObj holds no image;
        // OnOff(3) below is then what dresses the model.
        if (Iswin && !isLevelComplete) {
            isLevelComplete = true;
            setAnimated(ModelAnimator, true);
            IsPlay = false;
            OnOff(3);
            PanelWait::own().startOn(*this);
            Iswin = false;
        }
    }
}

// --- Level_15: the queue in front of her friend ----------------------------------------------

void Level_15::describe(platform::TypeBuilder<Level_15>& t) {
    t.field("Girl1", &Level_15::Girl1)
        .field("Girl2", &Level_15::Girl2)
        .field("Girl3", &Level_15::Girl3)
        .field("Girl4", &Level_15::Girl4)
        .field("GirlA", &Level_15::GirlA)
        .field("star", &Level_15::star);
}

void Level_15::start() { switchPicture({paused(GirlA), paused(star)}); }

void Level_15::update() {
    platform::Input& input = engine().input();

    // Handled before the new press below, so a press is noted in one frame and starts moving a
    // figure in the next.
    if (input.pointerHeld() && pressed) {
        pos = pointerOnPicture(engine());
        if (platform::RaycastHit2D hit = platform::Physics2D::raycast(engine(), pos.xy(), Vec2{1, 0}, kReach)) {
            GameObject& figure = hit.collider->gameObject();
            // The figure's x snaps to the pointer and its y is kept. At pointer x 0.5 it just
            // follows; at 0.9, beyond 0.8, it is switched off.
            figure.transform().setPosition(Vec3{pos.x, figure.transform().position().y, 0});
            if (pos.x < -kPushOut || pos.x > kPushOut) {
                // Out of the way; the next figure waits for a new press.
                figure.setActive(false);
                platform::audio(engine()).play("drop");
                pressed = false;
                pos = Vec3{};
            }
        }
    }

    if (input.pointerPressed()) {
        pos = pointerOnPicture(engine());
        pressed = true;
    }

    // The checks are nested to keep queue order: Girl2's box needs Girl1 inactive, Girl3's needs
    // both inactive. They run after the drag, so a removal counts in the same frame.
    if (!activeInHierarchy(Girl1)) {
        setEnabledOn<platform::BoxCollider2D>(Girl2.get(), true);
        if (!activeInHierarchy(Girl2)) setEnabledOn<platform::BoxCollider2D>(Girl3.get(), true);
    }

    if (!activeInHierarchy(Girl3) && !isLevelComplete) {
        isLevelComplete = true;
        switchPicture({hidden(Girl4), shown(GirlA), shown(star), animated(GirlA), animated(star)});
        PanelWait::own().startOn(*this);
    }
}

}  // namespace wobble
