#pragma once
// Tap and choice levels: answer buttons whose right one calls RightButton(), the dress
// choice (Level_3) and the queue of figures pushed aside (Level_15). Each completes
// through its own routine that waits 1.5 s and then asks the game controller for the
// level-complete panel; the routine ends with the level copy.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/type_registry.h"

namespace platform {
class Animator;
}

namespace wobble {

// The right answer swaps the before-picture `Outter` for the animated after-picture `Inner`.
// Every call starts another wait for the panel; the template calls it from one button.
template <class Level>
class AnswerPictureLevel : public platform::Component {
public:
    platform::Ref<platform::GameObject> Inner;
    platform::Ref<platform::GameObject> Outter;

    static void describe(platform::TypeBuilder<Level>& t) {
        t.field("Inner", &AnswerPictureLevel::Inner)
            .field("Outter", &AnswerPictureLevel::Outter)
            .method("RightButton", &AnswerPictureLevel::RightButton);
    }

    void RightButton();

private:
    platform::Routine Wait_Level_Completed_Panel();
};

class Level_8 : public AnswerPictureLevel<Level_8> {};
class Level_10 : public AnswerPictureLevel<Level_10> {};
class Level_11 : public AnswerPictureLevel<Level_11> {};

// The right city lights the torch, raises the flag and wakes the statue.
class Level_13 : public platform::Component {
public:
    platform::Ref<platform::GameObject> Fire;
    platform::Ref<platform::GameObject> Flag;
    platform::Ref<platform::GameObject> Liberty;

    static void describe(platform::TypeBuilder<Level_13>& t);
    void start() override;
    void RightButton();

private:
    platform::Routine Wait_Level_Completed_Panel();
};

// Dresses tried on a model: a press on (or above) a dress option picks its image up, the
// release puts the dress on the model and the image back; the red dress wins.
class Level_3 : public platform::Component {
public:
    platform::Ref<platform::Animator> ModelAnimator;
    std::vector<platform::Ref<platform::GameObject>> AllModel;  // 0 as set up, 1 purple, 2 pink, 3 red
    platform::Ref<platform::GameObject> DragObj;
    bool isDragging = false;
    bool Iswin = false;

    static void describe(platform::TypeBuilder<Level_3>& t);
    void start() override;
    void update() override;
    void OnOff(int i);

private:
    platform::Routine Wait_Level_Completed_Panel();
    void pickUp(platform::GameObject& option, int look);

    platform::Vec3 startPosition{};
    int PanelNum = 0;
    bool isLevelComplete = false;
    bool IsPlay = false;
};

// A queue hides her friend: each press may push one figure sideways out of the way; the
// next figure becomes grabbable once the one before it is gone.
class Level_15 : public platform::Component {
public:
    platform::Ref<platform::GameObject> Girl1;
    platform::Ref<platform::GameObject> Girl2;
    platform::Ref<platform::GameObject> Girl3;
    platform::Ref<platform::GameObject> Girl4;
    platform::Ref<platform::GameObject> GirlA;
    platform::Ref<platform::GameObject> star;

    // A figure the pointer takes further than this from the middle is out of the way.
    static constexpr float kPushOut = 0.8f;
    // How far to the right of the pointer a figure can still be taken.
    static constexpr float kReach = 2.0f;

    static void describe(platform::TypeBuilder<Level_15>& t);
    void start() override;
    void update() override;

private:
    platform::Routine Wait_Level_Completed_Panel();

    bool pressed = false;
    bool isLevelComplete = false;
    platform::Vec3 pos{};
};

}  // namespace wobble
