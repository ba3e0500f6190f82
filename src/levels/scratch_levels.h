#pragma once
// The rub-away levels. Thirteen of them read the erased fraction of a scratch cover each
// frame and switch the picture to its after-state once enough is gone; Scratch_Level_2
// wipes a foggy window by stamping reveal masks where the sponge (the game scene's eraser
// pointer) touches the glass.
//
// Every controller completes once: the guard flag is set in the frame the test first
// passes, the after-state is switched in the listed order, and the completion routine is
// started on the controller itself, so removing the level copy during the wait cancels
// the level-complete panel.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/template.h"

namespace wobble {

using ObjectRef = platform::Ref<platform::GameObject>;

// Mother looks for her little girl in the laundry pile.
class Scratch : public platform::Component {
public:
    ObjectRef Scratch_Object;
    float CurrentProgress = 0;
    bool isLevelComplete = false;
    ObjectRef Woman, Choti_Bachi, Third, ItemGameObject;

    static void describe(platform::TypeBuilder<Scratch>& t);
    void start() override;
    void update() override;

private:
    platform::Routine Wait_Level_Completed_Panel();
};

// The foggy window: the sponge follows the pointer and wipes while it touches the glass.
class Scratch_Level_2 : public platform::Component {
public:
    platform::TemplatePtr mask;
    bool pressed = false;

    static void describe(platform::TypeBuilder<Scratch_Level_2>& t);
    void start() override;
    void update() override;
    void onDisable() override;

    bool isLevelComplete = false;
    ObjectRef Level_2_Girl;
    ObjectRef ItemGameObject;

    // Where the stamps go (their number is the progress) and the sponge being moved.
    platform::GameObject* stampParent() const { return parentOb.get(); }
    platform::GameObject* eraserObject() const { return eraser.get(); }

private:
    platform::Routine Wait_Level_Completed_Panel();

    ObjectRef parentOb;
    ObjectRef eraser;
    // The sponge goes back where the game scene keeps it when the level goes away.
    platform::Vec3 eraserRestPosition_{};
    // Frames a fresh press may still wait for the sponge's contact with the glass: the
    // sponge jumps to the finger in the press frame, its contact is known a frame later.
    int pressPending_ = 0;
};

// The blind date behind the bouquet.
class Scratch_Level_4 : public platform::Component {
public:
    ObjectRef Scratch_Object;
    float CurrentProgress = 0;
    bool isLevelComplete = false;
    ObjectRef First_Boy, Second_Boy, Girl, ItemGameObject;

    static void describe(platform::TypeBuilder<Scratch_Level_4>& t);
    void start() override;
    void update() override;

private:
    platform::Routine Wait_Level_Completed_Panel();
};

// Two faces peeking out of a tree.
class Scratch_Level_6 : public platform::Component {
public:
    ObjectRef Scratch_Object;
    float CurrentProgress = 0;
    bool isLevelComplete = false;
    ObjectRef TreeObject, Girl_Face, Boy_Face, Girl, Boy;

    static void describe(platform::TypeBuilder<Scratch_Level_6>& t);
    void start() override;
    void update() override;

private:
    platform::Routine Wait_Level_Completed_Panel();
};

// Three dirty windows; all three must be clean in the same frame.
class Scratch_Level_7 : public platform::Component {
public:
    ObjectRef Scratch_Object;
    float CurrentProgress = 0;
    ObjectRef Scratch_ObjectA;
    float CurrentProgressA = 0;
    ObjectRef Scratch_ObjectB;
    float CurrentProgressB = 0;
    bool isLevelComplete = false;
    ObjectRef Outter, Inner;
    std::vector<ObjectRef> Girl;

    static void describe(platform::TypeBuilder<Scratch_Level_7>& t);
    void update() override;

private:
    platform::Routine Wait_Level_Completed_Panel();
};

// Muddy after a fall into a puddle.
class Scratch_Level_9 : public platform::Component {
public:
    ObjectRef Scratch_Object;
    float CurrentProgress = 0;
    bool isLevelComplete = false;
    ObjectRef Level_9_Girl, ItemObject;

    static void describe(platform::TypeBuilder<Scratch_Level_9>& t);
    void start() override;
    void update() override;

private:
    platform::Routine Wait_Level_Completed_Panel();
};

// A sticker over the museum's famous painting.
class Scratch_Level_12 : public platform::Component {
public:
    ObjectRef Scratch_Object;
    float CurrentProgress = 0;
    bool isLevelComplete = false;
    ObjectRef Orignal, Overlap;

    static void describe(platform::TypeBuilder<Scratch_Level_12>& t);
    void start() override;
    void update() override;

private:
    platform::Routine Wait_Level_Completed_Panel();
};

// The lost teddy in the cupboard.
class Scratch_Level_14 : public platform::Component {
public:
    ObjectRef Scratch_Object;
    float CurrentProgress = 0;
    bool isLevelComplete = false;
    ObjectRef Toy, cupbord, Mirror, Girl, GirlA, ToyA;

    static void describe(platform::TypeBuilder<Scratch_Level_14>& t);
    void update() override;

private:
    platform::Routine Wait_Level_Completed_Panel();
};

// The steamy bathroom mirror.
class Level_19 : public platform::Component {
public:
    ObjectRef Scratch_Object;
    float CurrentProgress = 0;
    bool isLevelComplete = false;
    ObjectRef Parent, Girl, Man, Tuwal;

    static void describe(platform::TypeBuilder<Level_19>& t);
    void start() override;
    void update() override;
};

// Late for school: the blanket comes off.
class Level_20 : public platform::Component {
public:
    ObjectRef Scratch_Object;
    float CurrentProgress = 0;
    bool isLevelComplete = false;
    ObjectRef Before_Girl, Level_20_Girl;

    static void describe(platform::TypeBuilder<Level_20>& t);
    void start() override;
    void update() override;
};

// Too sunny for the night party.
class Level_21 : public platform::Component {
public:
    ObjectRef Scratch_Object;
    float CurrentProgress = 0;
    bool isLevelComplete = false;
    ObjectRef Girls, Second_BG, Sun;

    static void describe(platform::TypeBuilder<Level_21>& t);
    void start() override;
    void update() override;
};

// "My wallet is empty."
class Level_22 : public platform::Component {
public:
    ObjectRef Scratch_Object;
    float CurrentProgress = 0;
    bool isLevelComplete = false;
    ObjectRef Girl, Man, Anim_Girl, MoneyAnim;

    static void describe(platform::TypeBuilder<Level_22>& t);
    void start() override;
    void update() override;
};

// Why they cannot go out: behind the curtain.
class Level_27 : public platform::Component {
public:
    ObjectRef Scratch_Object;
    float CurrentProgress = 0;
    bool isLevelComplete = false;
    ObjectRef Girl, BG, Man, Anim_Girl, CloudAnim, Padado;

    static void describe(platform::TypeBuilder<Level_27>& t);
    void start() override;
    void update() override;
};

// Painting the old wall of the new home.
class Level_35 : public platform::Component {
public:
    ObjectRef Scratch_Object;
    float CurrentProgress = 0;
    bool isLevelComplete = false;
    ObjectRef Before_BG, After_L_35_Girl_Man, Brush_Image;

    static void describe(platform::TypeBuilder<Level_35>& t);
    void start() override;
    void update() override;
};

}  // namespace wobble
