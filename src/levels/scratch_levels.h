#pragma once
// The rub-away levels. Thirteen of them read the erased fraction of a scratch cover each
// frame and switch the picture to its after-state once enough is gone; Scratch_Level_2
// wipes a foggy window by stamping reveal masks where the sponge (the game scene's eraser
// pointer) touches the glass.
//
// Every controller completes once: the guard flag is set in the frame the test first
// passes, the after-state is switched in the listed order, and the panel wait is started
// on the controller itself, so removing the level copy during the wait cancels the panel.
#include <vector>

#include "levels/level_kit.h"
#include "platform/core/template.h"

namespace wobble {

// How much of the cover must be gone: at least `fraction`, or strictly more than it.
struct CoverThreshold {
    float fraction;
    bool strictlyAbove = false;
    // Written so that a value that is not a number never passes.
    bool passedBy(float progress) const { return strictlyAbove ? progress > fraction : progress >= fraction; }
};

// What the erase-progress levels share: the cover, its progress read each frame (also
// after completion), the one-way completion and the panel wait. A member gives its
// threshold and wait, and the objects it switches at start and at completion.
class ErasedCoverLevel : public platform::Component {
public:
    ObjectRef Scratch_Object;
    float CurrentProgress = 0;
    bool isLevelComplete = false;

    void start() override { showStartState(); }
    void update() override;

protected:
    ErasedCoverLevel(CoverThreshold threshold, PanelWait panel) : threshold_(threshold), panel_(panel) {}

    template <class T>
    static void describeCover(platform::TypeBuilder<T>& t) {
        t.field("Scratch_Object", &ErasedCoverLevel::Scratch_Object)
            .field("CurrentProgress", &ErasedCoverLevel::CurrentProgress)
            .field("isLevelComplete", &ErasedCoverLevel::isLevelComplete);
    }

    // Erased fraction of a surface's cover; a surface without one reads as untouched.
    static float erasedFraction(const ObjectRef& surface);

    // Every frame: the covers' fractions into their progress fields.
    virtual void readCovers() { CurrentProgress = erasedFraction(Scratch_Object); }
    // Whether the fractions read this frame solve the level.
    virtual bool coversGone() const { return threshold_.passedBy(CurrentProgress); }
    virtual void showStartState() {}
    virtual void showAfterState() = 0;

    const CoverThreshold threshold_;

private:
    const PanelWait panel_;
};

// Mother looks for her little girl in the laundry pile.
class Scratch : public ErasedCoverLevel {
public:
    ObjectRef Woman, Choti_Bachi, Third, ItemGameObject;

    Scratch();
    static void describe(platform::TypeBuilder<Scratch>& t);
    void showStartState() override;
    void showAfterState() override;
};

// The blind date behind the bouquet.
class Scratch_Level_4 : public ErasedCoverLevel {
public:
    ObjectRef First_Boy, Second_Boy, Girl, ItemGameObject;

    Scratch_Level_4();
    static void describe(platform::TypeBuilder<Scratch_Level_4>& t);
    void showStartState() override;
    void showAfterState() override;
};

// Two faces peeking out of a tree.
class Scratch_Level_6 : public ErasedCoverLevel {
public:
    ObjectRef TreeObject, Girl_Face, Boy_Face, Girl, Boy;

    Scratch_Level_6();
    static void describe(platform::TypeBuilder<Scratch_Level_6>& t);
    void showStartState() override;
    void showAfterState() override;
};

// Three dirty windows; all three must be clean in the same frame.
class Scratch_Level_7 : public ErasedCoverLevel {
public:
    ObjectRef Scratch_ObjectA;
    float CurrentProgressA = 0;
    ObjectRef Scratch_ObjectB;
    float CurrentProgressB = 0;
    ObjectRef Outter, Inner;
    std::vector<ObjectRef> Girl;

    Scratch_Level_7();
    static void describe(platform::TypeBuilder<Scratch_Level_7>& t);
    void readCovers() override;
    bool coversGone() const override;
    void showAfterState() override;
};

// Muddy after a fall into a puddle.
class Scratch_Level_9 : public ErasedCoverLevel {
public:
    ObjectRef Level_9_Girl, ItemObject;

    Scratch_Level_9();
    static void describe(platform::TypeBuilder<Scratch_Level_9>& t);
    void showStartState() override;
    void showAfterState() override;
};

// A sticker over the museum's famous painting.
class Scratch_Level_12 : public ErasedCoverLevel {
public:
    ObjectRef Orignal, Overlap;

    Scratch_Level_12();
    static void describe(platform::TypeBuilder<Scratch_Level_12>& t);
    void showStartState() override;
    void showAfterState() override;
};

// The lost teddy in the cupboard.
class Scratch_Level_14 : public ErasedCoverLevel {
public:
    ObjectRef Toy, cupbord, Mirror, Girl, GirlA, ToyA;

    Scratch_Level_14();
    static void describe(platform::TypeBuilder<Scratch_Level_14>& t);
    void showAfterState() override;
};

// The steamy bathroom mirror.
class Level_19 : public ErasedCoverLevel {
public:
    ObjectRef Parent, Girl, Man, Tuwal;

    Level_19();
    static void describe(platform::TypeBuilder<Level_19>& t);
    void showStartState() override;
    void showAfterState() override;
};

// Late for school: the blanket comes off.
class Level_20 : public ErasedCoverLevel {
public:
    ObjectRef Before_Girl, Level_20_Girl;

    Level_20();
    static void describe(platform::TypeBuilder<Level_20>& t);
    void showStartState() override;
    void showAfterState() override;
};

// Too sunny for the night party.
class Level_21 : public ErasedCoverLevel {
public:
    ObjectRef Girls, Second_BG, Sun;

    Level_21();
    static void describe(platform::TypeBuilder<Level_21>& t);
    void showStartState() override;
    void showAfterState() override;
};

// "My wallet is empty."
class Level_22 : public ErasedCoverLevel {
public:
    ObjectRef Girl, Man, Anim_Girl, MoneyAnim;

    Level_22();
    static void describe(platform::TypeBuilder<Level_22>& t);
    void showStartState() override;
    void showAfterState() override;
};

// Why they cannot go out: behind the curtain.
class Level_27 : public ErasedCoverLevel {
public:
    ObjectRef Girl, BG, Man, Anim_Girl, CloudAnim, Padado;

    Level_27();
    static void describe(platform::TypeBuilder<Level_27>& t);
    void showStartState() override;
    void showAfterState() override;
};

// Painting the old wall of the new home.
class Level_35 : public ErasedCoverLevel {
public:
    ObjectRef Before_BG, After_L_35_Girl_Man, Brush_Image;

    Level_35();
    static void describe(platform::TypeBuilder<Level_35>& t);
    void showStartState() override;
    void showAfterState() override;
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
    ObjectRef parentOb;
    ObjectRef eraser;
    // The sponge goes back where the game scene keeps it when the level goes away.
    platform::Vec3 eraserRestPosition_{};
    // Frames a fresh press may still wait for the sponge's contact with the glass: the
    // sponge jumps to the finger in the press frame, its contact is known a frame later.
    int pressPending_ = 0;
};

}  // namespace wobble
