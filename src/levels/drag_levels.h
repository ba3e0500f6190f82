#pragma once
// Drag-to-target levels: the controller sits on the dragged object. While dragged it
// follows the pointer; at every release, wherever it happens, it jumps back to where it
// started; touching a target (tagged "Player") switches the picture to its after-state
// and leads to the level-complete panel. Decoys can be dragged the same way but have no
// target. `Moveobject` is the odd one: it stays where it is left and completes on a
// solid contact.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/type_registry.h"

namespace platform {
class Collider2D;
}

namespace wobble {

// What every snapping-back piece shares: its start spot, the pointer in the world, the
// release check and switches for its own sprite and collider.
class DragToTarget : public platform::Component {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    bool isLevelComplete = false;

    // Each frame: back to the start spot when the pointer went up in this frame.
    void update() override;

    platform::Vec3 startPostion() const { return StartPostion; }

protected:
    // True when the pointer went up this frame; the piece is then back on its start spot.
    bool returnOnRelease();
    void recordStartPostion();
    // The pointer in world units on the picture plane (z 0).
    platform::Vec3 pointerWorld() const;
    void moveTo(platform::Vec3 world);
    void setOwnDrawing(bool on);
    void setOwnBoxCollider(bool on);
    void setOwnPolygonCollider(bool on);
    // The game controller's completion wait, run on this piece so that it ends with the level.
    void startCompletionPanel();

    static bool isTarget(const platform::Collider2D& other);

    platform::Vec3 StartPostion{};
};

// The stop sign: planted on the road it turns the light red and she crosses.
class Moveobject_Level_5 : public DragToTarget {
public:
    bool flag = false;
    ObjectRef ItemGameObject, Level_5_Girl, Blue, Red, Flag;

    static void describe(platform::TypeBuilder<Moveobject_Level_5>& t);
    void start() override;
    void onPointerDrag() override;
    void onTriggerEnter(platform::Collider2D& other) override;

private:
    platform::Routine Wait_Level_Completed_Panel();
};

// The plug: in the socket, the lights and the music start.
class Level_23 : public DragToTarget {
public:
    bool flag = false;
    ObjectRef Other_Object, BG_2, Girls;

    static void describe(platform::TypeBuilder<Level_23>& t);
    void start() override;
    void onPointerDrag() override;
    void onTriggerEnter(platform::Collider2D& other) override;
};

// The sofa slides along the floor (world y 0), left of the middle only.
class Level_24 : public DragToTarget {
public:
    bool flag = false;
    ObjectRef Girl_Image, Man_Image, Girl, Man, Move_Pato_After;

    static void describe(platform::TypeBuilder<Level_24>& t);
    void start() override;
    void update() override;
    void onPointerDrag() override;
    void onTriggerEnter(platform::Collider2D& other) override;
};

// The right key among punning decoys.
class Level_25 : public DragToTarget {
public:
    bool flag = false;
    ObjectRef Women, L_25_Girl, P1, P2, P4;

    static void describe(platform::TypeBuilder<Level_25>& t);
    void start() override;
    void onPointerDrag() override;
    void onTriggerEnter(platform::Collider2D& other) override;
};

// A decoy: dragged like the real thing, snaps back, never completes anything.
class Level_25_Dummny_Object : public DragToTarget {
public:
    static void describe(platform::TypeBuilder<Level_25_Dummny_Object>& t);
    void start() override;
    void update() override;
    void onPointerDrag() override;
};

// The umbrella for the girl in the rain.
class Level_29 : public DragToTarget {
public:
    ObjectRef Before_Object, After_Obejct;

    static void describe(platform::TypeBuilder<Level_29>& t);
    void start() override;
    void onPointerDrag() override;
    void onTriggerEnter(platform::Collider2D& other) override;
};

// The forgotten ring, brought to him at the proposal.
class Level_30 : public DragToTarget {
public:
    ObjectRef Before_Object, L_30_Girl, L_30_Man;

    static void describe(platform::TypeBuilder<Level_30>& t);
    void start() override;
    void onPointerDrag() override;
    void onTriggerEnter(platform::Collider2D& other) override;
};

// The light bulb found among the clutter.
class Level_31 : public DragToTarget {
public:
    ObjectRef After_BG, Before_BG, L_31_Girl, P2, P3, P4;

    static void describe(platform::TypeBuilder<Level_31>& t);
    void start() override;
    void onPointerDrag() override;
    void onTriggerEnter(platform::Collider2D& other) override;
};

// The candle that lights the cold stove.
class Level_32 : public DragToTarget {
public:
    ObjectRef Kitchen, L_32_Girl, Before_Girl;

    static void describe(platform::TypeBuilder<Level_32>& t);
    void start() override;
    void onPointerDrag() override;
    void onTriggerEnter(platform::Collider2D& other) override;
};

// The basket that collects two apples, one slot each.
class Level_33 : public DragToTarget {
public:
    std::vector<ObjectRef> Object;
    int Counter = 0;
    ObjectRef Before_Girls, After_Girls;

    static void describe(platform::TypeBuilder<Level_33>& t);
    void start() override;
    void onPointerDrag() override;
    void onTriggerEnter(platform::Collider2D& other) override;
};

// The phone for the lonely girl.
class Level_34 : public DragToTarget {
public:
    ObjectRef Before_Girl, L_34_Girl, L_34_Boy;

    static void describe(platform::TypeBuilder<Level_34>& t);
    void start() override;
    void onPointerDrag() override;
    void onTriggerEnter(platform::Collider2D& other) override;
};

// The pump handle, held at one height; the after-state follows half a second later.
class Level_36 : public DragToTarget {
public:
    float ChangeValueY = 0;
    bool IsStop = false;
    ObjectRef Pump, Cloud, L_35_Girl;

    static void describe(platform::TypeBuilder<Level_36>& t);
    void start() override;
    void update() override;
    void onPointerDrag() override;
    void onTriggerEnter(platform::Collider2D& other) override;
    void Wait();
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
