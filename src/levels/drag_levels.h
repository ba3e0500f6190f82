#pragma once
// Drag-to-target levels: the controller sits on the dragged object. While dragged it
// follows the pointer; at every release, wherever it happens, it jumps back to where it
// started; touching a target (tagged "Player") switches the picture to its after-state
// and leads to the level-complete panel. Decoys can be dragged the same way but have no
// target. `Moveobject` is the odd one: it stays where it is left and completes on a
// solid contact.
#include <vector>

#include "levels/level_kit.h"

namespace platform {
class Collider2D;
}

namespace wobble {

// The collider of its own that a piece switches together with its sprite: on at start,
// off once it has reached its target.
enum class OwnCollider { NotSwitched, Box, Polygon };

// What a target contact does once the level is solved.
enum class LaterContacts {
    Ignored,            // the first contact that solves the level is the only one heard
    ReapplyAfterState,  // every contact switches the after-state again; only one panel
};

// What every snapping-back piece shares: its start spot, following the pointer, the
// return at each release, the contact with a target and the one-way completion. A member
// gives its switches at start and at the target, and where its rules differ.
class DragToTarget : public platform::Component {
public:
    bool isLevelComplete = false;

    void start() override;
    // Each frame: back to the start spot when the pointer went up in this frame.
    void update() override;
    void onPointerDrag() override;
    void onTriggerEnter(platform::Collider2D& other) override;

    platform::Vec3 startSpot() const { return StartPosition; }
    // Moves the spot the piece returns to; a piece resting on the old spot goes along.
    void setStartSpot(platform::Vec3 spot);

protected:
    DragToTarget(OwnCollider collider, LaterContacts later, PanelWait panel = PanelWait::gameController())
        : collider_(collider), later_(later), panel_(panel) {}

    template <class T>
    static void describeCompletion(platform::TypeBuilder<T>& t) {
        t.field("isLevelComplete", &DragToTarget::isLevelComplete);
    }

    virtual void showStartState() {}
    // While this holds, dragging leaves the piece where it is.
    virtual bool dragLocked() const { return false; }
    // Where the piece goes for the pointer at `pointer` (world units, z 0).
    virtual void follow(platform::Vec3 pointer) { moveTo(pointer); }
    // The member's steps at a contact with a target; true once the level is solved by it.
    virtual bool touchTarget(platform::GameObject& target) = 0;

    // True when the pointer went up this frame; the piece is then back on its start spot.
    bool returnOnRelease();
    void moveTo(platform::Vec3 world);
    void startCompletionPanel() { panel_.startOn(*this); }
    // The piece's position for the debug log; written without allocating, as it is
    // logged every frame of a drag.
    static void logPosition(platform::Vec3 v);

    platform::Vec3 StartPosition{};

private:
    void setOwnPieceShown(bool shown);
    bool carried_ = false;  // dragged since the last release

    const OwnCollider collider_;
    const LaterContacts later_;
    const PanelWait panel_;
};

// The stop sign: planted on the road it turns the light red and she crosses.
class Moveobject_Level_5 : public DragToTarget {
public:
    bool flag = false;
    ObjectRef ItemGameObject, Level_5_Girl, Blue, Red, Flag;

    Moveobject_Level_5();
    static void describe(platform::TypeBuilder<Moveobject_Level_5>& t);
    void showStartState() override;
    bool dragLocked() const override { return flag; }
    bool touchTarget(platform::GameObject& target) override;
};

// The plug: in the socket, the lights and the music start.
class Level_23 : public DragToTarget {
public:
    bool flag = false;
    ObjectRef Other_Object, BG_2, Girls;

    Level_23();
    static void describe(platform::TypeBuilder<Level_23>& t);
    void showStartState() override;
    bool dragLocked() const override { return flag; }
    bool touchTarget(platform::GameObject& target) override;

private:
    // The socket's parts: children 0, 2 and 3 shown, child 1 drawn and solid, or none of it.
    void showSocket(bool shown);
};

// The sofa slides along the floor (world y 0), left of the middle only.
class Level_24 : public DragToTarget {
public:
    bool flag = false;
    ObjectRef Girl_Image, Man_Image, Girl, Man, Move_Pato_After;

    Level_24();
    static void describe(platform::TypeBuilder<Level_24>& t);
    void update() override;
    void showStartState() override;
    bool dragLocked() const override { return flag; }
    void follow(platform::Vec3 pointer) override;
    bool touchTarget(platform::GameObject& target) override;
};

// The right key among punning decoys.
class Level_25 : public DragToTarget {
public:
    bool flag = false;
    ObjectRef Women, L_25_Girl, P1, P2, P4;

    Level_25();
    static void describe(platform::TypeBuilder<Level_25>& t);
    void showStartState() override;
    bool dragLocked() const override { return flag; }
    bool touchTarget(platform::GameObject& target) override;
};

// A decoy: dragged like the real thing, snaps back, never completes anything.
class Level_25_Dummy_Object : public DragToTarget {
public:
    Level_25_Dummy_Object();
    static void describe(platform::TypeBuilder<Level_25_Dummy_Object>& t);
    void update() override;
    void follow(platform::Vec3 pointer) override;
    bool touchTarget(platform::GameObject&) override { return false; }
};

// The umbrella for the girl in the rain.
class Level_29 : public DragToTarget {
public:
    ObjectRef Before_Object, After_Object;

    Level_29();
    static void describe(platform::TypeBuilder<Level_29>& t);
    void showStartState() override;
    bool touchTarget(platform::GameObject& target) override;
};

// Brought to the one who waits (the forgotten ring, the candle for the cold stove, the
// phone for the lonely girl): the waiting picture goes and the two of the after-state come.
// The levels' data name the three objects each in its own words.
class SwapOneForTwo : public DragToTarget {
public:
    SwapOneForTwo();
    void showStartState() override;
    bool touchTarget(platform::GameObject& target) override;

protected:
    template <class T>
    static void describeSwap(platform::TypeBuilder<T>& t, const char* before, const char* after,
                             const char* alsoAfter) {
        describeCompletion(t);
        t.field(before, &SwapOneForTwo::before_)
            .field(after, &SwapOneForTwo::after_)
            .field(alsoAfter, &SwapOneForTwo::alsoAfter_);
    }

private:
    ObjectRef before_, after_, alsoAfter_;
};

// The forgotten ring, brought to him at the proposal.
class Level_30 : public SwapOneForTwo {
public:
    static void describe(platform::TypeBuilder<Level_30>& t) {
        describeSwap(t, "Before_Object", "L_30_Girl", "L_30_Man");
    }
};

// The candle that lights the cold stove.
class Level_32 : public SwapOneForTwo {
public:
    static void describe(platform::TypeBuilder<Level_32>& t) {
        describeSwap(t, "Before_Girl", "Kitchen", "L_32_Girl");
    }
};

// The phone for the lonely girl.
class Level_34 : public SwapOneForTwo {
public:
    static void describe(platform::TypeBuilder<Level_34>& t) {
        describeSwap(t, "Before_Girl", "L_34_Girl", "L_34_Boy");
    }
};

// The light bulb found among the clutter.
class Level_31 : public DragToTarget {
public:
    ObjectRef After_BG, Before_BG, L_31_Girl, P2, P3, P4;

    Level_31();
    static void describe(platform::TypeBuilder<Level_31>& t);
    void showStartState() override;
    bool dragLocked() const override { return isLevelComplete; }
    bool touchTarget(platform::GameObject& target) override;
};

// The basket that collects two apples, one slot each.
class Level_33 : public DragToTarget {
public:
    std::vector<ObjectRef> Object;
    int Counter = 0;
    ObjectRef Before_Girls, After_Girls;

    Level_33();
    static void describe(platform::TypeBuilder<Level_33>& t);
    void showStartState() override;
    bool touchTarget(platform::GameObject& item) override;
};

// The pump handle, held at one height; the after-state follows half a second later.
class Level_36 : public DragToTarget {
public:
    float ChangeValueY = 0;
    bool IsStop = false;
    ObjectRef Pump, Cloud, L_35_Girl;

    Level_36();
    static void describe(platform::TypeBuilder<Level_36>& t);
    void update() override;
    void showStartState() override;
    void follow(platform::Vec3 pointer) override;
    bool touchTarget(platform::GameObject& target) override;
    void Wait();
};

// A wrong move that answers back: when the piece it sits on (a decoy, or the main piece
// before the level is solved) is let go, `Reaction` plays once from its start (its
// animations and tweens restart) and goes again after `seconds`. A reaction inside a
// group that is hidden at the time stays unseen, so a part of the picture can end it.
class SnapBackReaction : public platform::Component {
public:
    ObjectRef Reaction;
    float seconds = 1.4f;

    static void describe(platform::TypeBuilder<SnapBackReaction>& t);
    void onPointerDrag() override { dragged_ = true; }
    void update() override;

private:
    bool dragged_ = false;
    float showing_ = 0;  // seconds the reaction has left
};

// A part that must be fitted before the level's piece can work (the hose onto the pool's
// valve). Dragged like a piece it snaps back when let go elsewhere; once it touches
// `Socket` it stays: its own drawing and collider go, `Fitted` shows, `Loose` goes.
class FittedPart : public platform::Component {
public:
    ObjectRef Socket, Fitted, Loose;
    bool isFitted = false;

    static void describe(platform::TypeBuilder<FittedPart>& t);
    void start() override;
    void update() override;
    void onPointerDrag() override;
    void onTriggerEnter(platform::Collider2D& other) override;

private:
    platform::Vec3 home_{};
};

// A hose or cord drawn between two objects, sagging a little, that follows them as they
// move (the loose hose stays on its nozzle while the nozzle is dragged).
class TetherLine : public platform::Component {
public:
    ObjectRef from, to;
    float sag = 0.25f;  // world units the middle hangs below the straight line

    static void describe(platform::TypeBuilder<TetherLine>& t);
    void lateUpdate() override;
};

// A piece that lives on the game screen's Hint button (level 31's bulb is the button's
// own). At rest it sits over the button's icon, which draws it; taken away, the level
// draws it and the button's icon stays empty until it is back. The button's place may
// change with the layout, so the piece's start spot follows it while nothing is held.
class TakenFromHintButton : public platform::Component {
public:
    static void describe(platform::TypeBuilder<TakenFromHintButton>& t);
    void update() override;
    void onDestroy() override;

private:
    void showIcon(bool shown);
    platform::Ref<platform::GameObject> icon_;
};

// A piece that stays where it is dropped; tagged "cloud" it completes the level at its
// first solid contact, with no wait.
class Moveobject : public platform::Component {
public:
    bool flag = false;
    bool isLevelComplete = false;

    static void describe(platform::TypeBuilder<Moveobject>& t);
    void onPointerDrag() override;
    void onCollisionEnter(platform::Collider2D& other) override;
};

}  // namespace wobble
