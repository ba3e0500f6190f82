#pragma once
// Tap and choice levels: answer buttons whose right one calls RightButton(), the dress
// choice (Level_3) and the queue of figures pushed aside (Level_15). Each completes
// through its own routine that waits 1.5 s and then asks the game controller for the
// level-complete panel; the routine ends with the level copy.
#include <vector>

#include "levels/level_kit.h"

namespace wobble {

// The right answer swaps the before-picture `Outter` for the animated after-picture `Inner`.
// Every call starts another wait for the panel; the template calls it from one button.
class AnswerPictureLevel : public platform::Component {
public:
    ObjectRef Inner;
    ObjectRef Outter;

    template <class T>
    static void describe(platform::TypeBuilder<T>& t) {
        t.field("Inner", &AnswerPictureLevel::Inner)
            .field("Outter", &AnswerPictureLevel::Outter)
            .method("RightButton", &AnswerPictureLevel::RightButton);
    }

    void RightButton();
};

class Level_8 : public AnswerPictureLevel {};
class Level_10 : public AnswerPictureLevel {};
class Level_11 : public AnswerPictureLevel {};

// The right city lights the torch, raises the flag and wakes the statue.
class Level_13 : public platform::Component {
public:
    ObjectRef Fire;
    ObjectRef Flag;
    ObjectRef Liberty;

    static void describe(platform::TypeBuilder<Level_13>& t);
    void start() override;
    void RightButton();
};

// Dresses tried on a model: a press on (or above) a dress option picks its image up, the
// release puts the dress on the model and the image back; the red dress wins.
class Level_3 : public platform::Component {
public:
    AnimatorRef ModelAnimator;
    std::vector<ObjectRef> AllModel;  // 0 as set up, 1 purple, 2 pink, 3 red
    ObjectRef DragObj;
    bool isDragging = false;
    bool Iswin = false;

    static void describe(platform::TypeBuilder<Level_3>& t);
    void start() override;
    void update() override;
    void OnOff(int i);

private:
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
    ObjectRef Girl1;
    ObjectRef Girl2;
    ObjectRef Girl3;
    ObjectRef Girl4;
    ObjectRef GirlA;
    ObjectRef star;

    // A figure the pointer takes further than this from the middle is out of the way.
    static constexpr float kPushOut = 0.8f;
    // How far to the right of the pointer a figure can still be taken.
    static constexpr float kReach = 2.0f;

    static void describe(platform::TypeBuilder<Level_15>& t);
    void start() override;
    void update() override;

private:
    bool pressed = false;
    bool isLevelComplete = false;
    platform::Vec3 pos{};
};

}  // namespace wobble
