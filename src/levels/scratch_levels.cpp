#include "levels/scratch_levels.h"

#include <algorithm>

#include "game/game_script.h"
#include "levels/eraser_script.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/render/erasable_surface.h"
#include "platform/render/sprite_renderer.h"

namespace wobble {

using platform::GameObject;
using platform::Routine;

namespace {

// The panel waits most levels make before the level-complete panel.
constexpr float kPanelDelay = 1.5f;
// The laundry level lets its toys pop a little longer.
constexpr float kLaundryPanelDelay = 2.0f;
// Scratch_Level_2 is wiped once more stamps than this exist.
constexpr int kWipeStampsNeeded = 40;

// Erased fraction of the surface's cover; a surface without one reads as untouched.
float erasedFraction(const ObjectRef& surface) {
    GameObject* object = surface.get();
    if (!object) return 0;
    const auto* cover = object->getComponent<platform::ErasableSurface>();
    return cover ? cover->progress() : 0;
}

// Comparisons written so that a value that is not a number never passes.
bool atLeast(float progress, float threshold) { return progress >= threshold; }
bool above(float progress, float threshold) { return progress > threshold; }

void setShown(const ObjectRef& object, bool shown) {
    if (GameObject* o = object.get()) o->setActive(shown);
}

// "Anim on/off": the object's animation plays or holds its pose.
void setAnimating(const ObjectRef& object, bool playing) {
    GameObject* o = object.get();
    if (!o) return;
    if (auto* animator = o->getComponent<platform::Animator>()) animator->setEnabled(playing);
}

// The first `count` children draw whole again, no longer limited by reveal masks.
void unmaskChildren(const ObjectRef& object, int count) {
    GameObject* o = object.get();
    if (!o) return;
    for (int i = 0, n = std::min(count, o->childCount()); i < n; ++i)
        if (auto* sprite = o->child(i)->getComponent<platform::SpriteRenderer>())
            sprite->setMaskInteraction(platform::MaskInteraction::None);
}

// The wait of the levels that keep their own panel routine; the game controller is
// looked up after the wait, as the scene may have changed meanwhile.
Routine panelAfter(float seconds) {
    co_await platform::WaitSeconds{seconds};
    if (GameScript* game = GameScript::instance.get()) game->leveComplete();
}

// The game controller's own panel wait, run as a routine of the level.
void startSharedPanelWait(platform::Component& level) {
    if (GameScript* game = GameScript::instance.get()) 
        level.startRoutine(game->Wait_Level_Completed_Panel(), platform::alsoEndWhenDead(*game));
}

}  // namespace

// --- Scratch ---------------------------------------------------------------------------

void Scratch::describe(platform::TypeBuilder<Scratch>& t) {
    t.field("Scratch_Object", &Scratch::Scratch_Object)
        .field("CurrentProgress", &Scratch::CurrentProgress)
        .field("isLevelComplete", &Scratch::isLevelComplete)
        .field("Woman", &Scratch::Woman)
        .field("Choti_Bachi", &Scratch::Choti_Bachi)
        .field("Third", &Scratch::Third)
        .field("ItemGameObject", &Scratch::ItemGameObject);
}

void Scratch::start() {
    setAnimating(Woman, false);
    setAnimating(Choti_Bachi, false);
    setAnimating(Third, false);
}

void Scratch::update() {
    CurrentProgress = erasedFraction(Scratch_Object);
    if (isLevelComplete || !atLeast(CurrentProgress, 0.9f)) return;
    isLevelComplete = true;
    setShown(Third, true);
    setAnimating(Woman, true);
    setAnimating(Choti_Bachi, true);
    setAnimating(Third, true);
    setShown(ItemGameObject, false);
    unmaskChildren(Third, 11);
    startRoutine(Wait_Level_Completed_Panel());
}

Routine Scratch::Wait_Level_Completed_Panel() { return panelAfter(kLaundryPanelDelay); }

// --- Scratch_Level_2 -------------------------------------------------------------------

void Scratch_Level_2::describe(platform::TypeBuilder<Scratch_Level_2>& t) {
    t.field("mask", &Scratch_Level_2::mask)
        .field("pressed", &Scratch_Level_2::pressed)
        .field("parentOb", &Scratch_Level_2::parentOb)
        .field("isLevelComplete", &Scratch_Level_2::isLevelComplete)
        .field("Level_2_Girl", &Scratch_Level_2::Level_2_Girl)
        .field("ItemGameObject", &Scratch_Level_2::ItemGameObject);
}

void Scratch_Level_2::start() {
    setAnimating(Level_2_Girl, false);
    if (GameScript* game = GameScript::instance.get()) eraser = game->EaraserObj;
    if (GameObject* sponge = eraser.get()) eraserRestPosition_ = sponge->transform().position();
}

void Scratch_Level_2::update() {
    platform::Engine& e = engine();
    const platform::Input& input = e.input();
    platform::Vec3 world = e.camera().screenToWorld(input.pointerPosition());
    world.z = 0;
    // The sponge is under the finger: it moves only while touching, and a release counts
    // wherever it happens, so a lifted finger (a hovering mouse) never goes on wiping.
    if (input.pointerPressed()) pressPending_ = 2;
    if (!input.pointerHeld()) pressed = false, pressPending_ = 0;
    if (GameObject* sponge = eraser.get(); sponge && input.pointerHeld()) sponge->transform().setPosition(world);

    const EraserScript* tracker = EraserScript::instance.get();
    if (!tracker || !tracker->flag) {
        if (pressPending_ > 0) --pressPending_;
        return;
    }

    GameObject* parent = parentOb.get();
    if (pressed && mask && parent) {
        if (GameObject* stamp = e.instantiate(*mask, parent)) {
            stamp->transform().setPosition(world);
            stamp->transform().setEulerAngles({0, 0, 0});
        }
    }
    if (pressPending_ > 0) pressed = true, pressPending_ = 0;

    if (parent && parent->childCount() > kWipeStampsNeeded && !isLevelComplete) {
        isLevelComplete = true;
        setAnimating(Level_2_Girl, true);
        setShown(ItemGameObject, false);
        unmaskChildren(Level_2_Girl, 13);
        startRoutine(Wait_Level_Completed_Panel());
    }
}

void Scratch_Level_2::onDisable() {
    if (GameObject* sponge = eraser.get()) sponge->transform().setPosition(eraserRestPosition_);
}

Routine Scratch_Level_2::Wait_Level_Completed_Panel() { return panelAfter(kPanelDelay); }

// --- Scratch_Level_4 -------------------------------------------------------------------

void Scratch_Level_4::describe(platform::TypeBuilder<Scratch_Level_4>& t) {
    t.field("Scratch_Object", &Scratch_Level_4::Scratch_Object)
        .field("CurrentProgress", &Scratch_Level_4::CurrentProgress)
        .field("isLevelComplete", &Scratch_Level_4::isLevelComplete)
        .field("First_Boy", &Scratch_Level_4::First_Boy)
        .field("Second_Boy", &Scratch_Level_4::Second_Boy)
        .field("Girl", &Scratch_Level_4::Girl)
        .field("ItemGameObject", &Scratch_Level_4::ItemGameObject);
}

void Scratch_Level_4::start() {
    setShown(First_Boy, true);
    setShown(Girl, true);
    setShown(Second_Boy, false);
    setAnimating(Second_Boy, false);
    setAnimating(Girl, false);
}

void Scratch_Level_4::update() {
    CurrentProgress = erasedFraction(Scratch_Object);
    if (isLevelComplete || !atLeast(CurrentProgress, 0.9f)) return;
    isLevelComplete = true;
    setShown(ItemGameObject, false);
    setShown(First_Boy, false);
    setShown(Second_Boy, true);
    setAnimating(Second_Boy, true);
    setAnimating(Girl, true);
    startRoutine(Wait_Level_Completed_Panel());
}

Routine Scratch_Level_4::Wait_Level_Completed_Panel() { return panelAfter(kPanelDelay); }

// --- Scratch_Level_6 -------------------------------------------------------------------

void Scratch_Level_6::describe(platform::TypeBuilder<Scratch_Level_6>& t) {
    t.field("Scratch_Object", &Scratch_Level_6::Scratch_Object)
        .field("CurrentProgress", &Scratch_Level_6::CurrentProgress)
        .field("isLevelComplete", &Scratch_Level_6::isLevelComplete)
        .field("TreeObject", &Scratch_Level_6::TreeObject)
        .field("Girl_Face", &Scratch_Level_6::Girl_Face)
        .field("Boy_Face", &Scratch_Level_6::Boy_Face)
        .field("Girl", &Scratch_Level_6::Girl)
        .field("Boy", &Scratch_Level_6::Boy);
}

void Scratch_Level_6::start() {
    setShown(TreeObject, true);
    setShown(Girl_Face, true);
    setShown(Boy_Face, true);
    setAnimating(Girl, false);
    setAnimating(Boy, false);
}

void Scratch_Level_6::update() {
    CurrentProgress = erasedFraction(Scratch_Object);
    if (isLevelComplete || !atLeast(CurrentProgress, 0.9f)) return;
    isLevelComplete = true;
    setShown(TreeObject, false);
    setShown(Girl_Face, false);
    setShown(Boy_Face, false);
    setAnimating(Girl, true);
    setAnimating(Boy, true);
    startRoutine(Wait_Level_Completed_Panel());
}

Routine Scratch_Level_6::Wait_Level_Completed_Panel() { return panelAfter(kPanelDelay); }

// --- Scratch_Level_7 -------------------------------------------------------------------

void Scratch_Level_7::describe(platform::TypeBuilder<Scratch_Level_7>& t) {
    t.field("Scratch_Object", &Scratch_Level_7::Scratch_Object)
        .field("CurrentProgress", &Scratch_Level_7::CurrentProgress)
        .field("Scratch_ObjectA", &Scratch_Level_7::Scratch_ObjectA)
        .field("CurrentProgressA", &Scratch_Level_7::CurrentProgressA)
        .field("Scratch_ObjectB", &Scratch_Level_7::Scratch_ObjectB)
        .field("CurrentProgressB", &Scratch_Level_7::CurrentProgressB)
        .field("isLevelComplete", &Scratch_Level_7::isLevelComplete)
        .field("Outter", &Scratch_Level_7::Outter)
        .field("Inner", &Scratch_Level_7::Inner)
        .field("Girl", &Scratch_Level_7::Girl);
}

void Scratch_Level_7::update() {
    CurrentProgress = erasedFraction(Scratch_Object);
    CurrentProgressA = erasedFraction(Scratch_ObjectA);
    CurrentProgressB = erasedFraction(Scratch_ObjectB);
    if (isLevelComplete) return;
    if (!atLeast(CurrentProgress, 0.8f) || !atLeast(CurrentProgressA, 0.8f) || !atLeast(CurrentProgressB, 0.8f)) return;
    isLevelComplete = true;
    setShown(Outter, false);
    setShown(Inner, false);
    for (const ObjectRef& friendAtWindow : Girl) {
        setShown(friendAtWindow, true);
        setAnimating(friendAtWindow, true);
    }
    startRoutine(Wait_Level_Completed_Panel());
}

Routine Scratch_Level_7::Wait_Level_Completed_Panel() { return panelAfter(kPanelDelay); }

// --- Scratch_Level_9 -------------------------------------------------------------------

void Scratch_Level_9::describe(platform::TypeBuilder<Scratch_Level_9>& t) {
    t.field("Scratch_Object", &Scratch_Level_9::Scratch_Object)
        .field("CurrentProgress", &Scratch_Level_9::CurrentProgress)
        .field("isLevelComplete", &Scratch_Level_9::isLevelComplete)
        .field("Level_9_Girl", &Scratch_Level_9::Level_9_Girl)
        .field("ItemObject", &Scratch_Level_9::ItemObject);
}

void Scratch_Level_9::start() { setAnimating(Level_9_Girl, false); }

void Scratch_Level_9::update() {
    CurrentProgress = erasedFraction(Scratch_Object);
    if (isLevelComplete || !atLeast(CurrentProgress, 0.9f)) return;
    isLevelComplete = true;
    setShown(ItemObject, false);
    setAnimating(Level_9_Girl, true);
    startRoutine(Wait_Level_Completed_Panel());
}

Routine Scratch_Level_9::Wait_Level_Completed_Panel() { return panelAfter(kPanelDelay); }

// --- Scratch_Level_12 ------------------------------------------------------------------

void Scratch_Level_12::describe(platform::TypeBuilder<Scratch_Level_12>& t) {
    t.field("Scratch_Object", &Scratch_Level_12::Scratch_Object)
        .field("CurrentProgress", &Scratch_Level_12::CurrentProgress)
        .field("isLevelComplete", &Scratch_Level_12::isLevelComplete)
        .field("Orignal", &Scratch_Level_12::Orignal)
        .field("Overlap", &Scratch_Level_12::Overlap);
}

void Scratch_Level_12::start() { setAnimating(Orignal, false); }

void Scratch_Level_12::update() {
    CurrentProgress = erasedFraction(Scratch_Object);
    if (isLevelComplete || !atLeast(CurrentProgress, 0.9f)) return;
    isLevelComplete = true;
    setShown(Overlap, false);
    setAnimating(Orignal, true);
    startRoutine(Wait_Level_Completed_Panel());
}

Routine Scratch_Level_12::Wait_Level_Completed_Panel() { return panelAfter(kPanelDelay); }

// --- Scratch_Level_14 ------------------------------------------------------------------

void Scratch_Level_14::describe(platform::TypeBuilder<Scratch_Level_14>& t) {
    t.field("Scratch_Object", &Scratch_Level_14::Scratch_Object)
        .field("CurrentProgress", &Scratch_Level_14::CurrentProgress)
        .field("isLevelComplete", &Scratch_Level_14::isLevelComplete)
        .field("Toy", &Scratch_Level_14::Toy)
        .field("cupbord", &Scratch_Level_14::cupbord)
        .field("Mirror", &Scratch_Level_14::Mirror)
        .field("Girl", &Scratch_Level_14::Girl)
        .field("GirlA", &Scratch_Level_14::GirlA)
        .field("ToyA", &Scratch_Level_14::ToyA);
}

void Scratch_Level_14::update() {
    CurrentProgress = erasedFraction(Scratch_Object);
    if (isLevelComplete || !atLeast(CurrentProgress, 0.9f)) return;
    isLevelComplete = true;
    setShown(Toy, false);
    setShown(cupbord, false);
    setShown(Mirror, false);
    setShown(Girl, false);
    setShown(GirlA, true);
    setShown(ToyA, true);
    setAnimating(ToyA, true);
    setAnimating(GirlA, true);
    startRoutine(Wait_Level_Completed_Panel());
}

Routine Scratch_Level_14::Wait_Level_Completed_Panel() { return panelAfter(kPanelDelay); }

// --- Level_19 --------------------------------------------------------------------------

void Level_19::describe(platform::TypeBuilder<Level_19>& t) {
    t.field("Scratch_Object", &Level_19::Scratch_Object)
        .field("CurrentProgress", &Level_19::CurrentProgress)
        .field("isLevelComplete", &Level_19::isLevelComplete)
        .field("Parent", &Level_19::Parent)
        .field("Girl", &Level_19::Girl)
        .field("Man", &Level_19::Man)
        .field("Tuwal", &Level_19::Tuwal);
}

void Level_19::start() {
    setShown(Parent, true);
    setShown(Girl, false);
    setShown(Man, false);
    setShown(Tuwal, false);
}

void Level_19::update() {
    CurrentProgress = erasedFraction(Scratch_Object);
    if (isLevelComplete || !atLeast(CurrentProgress, 0.9f)) return;
    isLevelComplete = true;
    setShown(Parent, false);
    setShown(Girl, true);
    setShown(Man, true);
    setShown(Tuwal, true);
    startSharedPanelWait(*this);
}

// --- Level_20 --------------------------------------------------------------------------

void Level_20::describe(platform::TypeBuilder<Level_20>& t) {
    t.field("Scratch_Object", &Level_20::Scratch_Object)
        .field("CurrentProgress", &Level_20::CurrentProgress)
        .field("isLevelComplete", &Level_20::isLevelComplete)
        .field("Before_Girl", &Level_20::Before_Girl)
        .field("Level_20_Girl", &Level_20::Level_20_Girl);
}

void Level_20::start() {
    setShown(Before_Girl, true);
    setShown(Level_20_Girl, false);
}

void Level_20::update() {
    CurrentProgress = erasedFraction(Scratch_Object);
    if (isLevelComplete || !atLeast(CurrentProgress, 0.7f)) return;
    isLevelComplete = true;
    setShown(Before_Girl, false);
    setShown(Level_20_Girl, true);
    startSharedPanelWait(*this);
}

// --- Level_21 --------------------------------------------------------------------------

void Level_21::describe(platform::TypeBuilder<Level_21>& t) {
    t.field("Scratch_Object", &Level_21::Scratch_Object)
        .field("CurrentProgress", &Level_21::CurrentProgress)
        .field("isLevelComplete", &Level_21::isLevelComplete)
        .field("Girls", &Level_21::Girls)
        .field("Second_BG", &Level_21::Second_BG)
        .field("Sun", &Level_21::Sun);
}

void Level_21::start() {
    setShown(Girls, false);
    setShown(Second_BG, false);
    setShown(Sun, true);
}

void Level_21::update() {
    CurrentProgress = erasedFraction(Scratch_Object);
    if (isLevelComplete || !atLeast(CurrentProgress, 0.9f)) return;
    isLevelComplete = true;
    setShown(Girls, true);
    setShown(Second_BG, true);
    setShown(Sun, false);
    startSharedPanelWait(*this);
}

// --- Level_22 --------------------------------------------------------------------------

void Level_22::describe(platform::TypeBuilder<Level_22>& t) {
    t.field("Scratch_Object", &Level_22::Scratch_Object)
        .field("CurrentProgress", &Level_22::CurrentProgress)
        .field("isLevelComplete", &Level_22::isLevelComplete)
        .field("Girl", &Level_22::Girl)
        .field("Man", &Level_22::Man)
        .field("Anim_Girl", &Level_22::Anim_Girl)
        .field("MoneyAnim", &Level_22::MoneyAnim);
}

void Level_22::start() {
    setShown(Girl, true);
    setShown(Man, true);
    setShown(Anim_Girl, false);
    setShown(MoneyAnim, false);
}

void Level_22::update() {
    CurrentProgress = erasedFraction(Scratch_Object);
    if (isLevelComplete || !atLeast(CurrentProgress, 0.9f)) return;
    isLevelComplete = true;
    setShown(Girl, false);
    setShown(Man, false);
    setShown(Anim_Girl, true);
    setShown(MoneyAnim, true);
    startSharedPanelWait(*this);
}

// --- Level_27 --------------------------------------------------------------------------

void Level_27::describe(platform::TypeBuilder<Level_27>& t) {
    t.field("Scratch_Object", &Level_27::Scratch_Object)
        .field("CurrentProgress", &Level_27::CurrentProgress)
        .field("isLevelComplete", &Level_27::isLevelComplete)
        .field("Girl", &Level_27::Girl)
        .field("BG", &Level_27::BG)
        .field("Man", &Level_27::Man)
        .field("Anim_Girl", &Level_27::Anim_Girl)
        .field("CloudAnim", &Level_27::CloudAnim)
        .field("Padado", &Level_27::Padado);
}

void Level_27::start() {
    setShown(Girl, true);
    setShown(BG, false);
    setShown(Man, true);
    setShown(Anim_Girl, false);
    setShown(CloudAnim, false);
    setShown(Padado, true);
}

void Level_27::update() {
    CurrentProgress = erasedFraction(Scratch_Object);
    if (isLevelComplete || !atLeast(CurrentProgress, 0.7f)) return;
    isLevelComplete = true;
    setShown(Girl, false);
    setShown(Man, false);
    setShown(Anim_Girl, true);
    setShown(BG, true);
    setShown(CloudAnim, true);
    setShown(Padado, false);
    startSharedPanelWait(*this);
}

// --- Level_35 --------------------------------------------------------------------------

void Level_35::describe(platform::TypeBuilder<Level_35>& t) {
    t.field("Scratch_Object", &Level_35::Scratch_Object)
        .field("CurrentProgress", &Level_35::CurrentProgress)
        .field("isLevelComplete", &Level_35::isLevelComplete)
        .field("Before_BG", &Level_35::Before_BG)
        .field("After_L_35_Girl_Man", &Level_35::After_L_35_Girl_Man)
        .field("Brush_Image", &Level_35::Brush_Image);
}

void Level_35::start() {
    setShown(Before_BG, true);
    setShown(After_L_35_Girl_Man, false);
    setShown(Brush_Image, true);
}

void Level_35::update() {
    CurrentProgress = erasedFraction(Scratch_Object);
    if (isLevelComplete || !above(CurrentProgress, 0.8f)) return;
    isLevelComplete = true;
    setShown(Before_BG, false);
    setShown(After_L_35_Girl_Man, true);
    setShown(Brush_Image, false);
    startSharedPanelWait(*this);
}

WOBBLE_COMPONENT(Scratch)
WOBBLE_COMPONENT(Scratch_Level_2)
WOBBLE_COMPONENT(Scratch_Level_4)
WOBBLE_COMPONENT(Scratch_Level_6)
WOBBLE_COMPONENT(Scratch_Level_7)
WOBBLE_COMPONENT(Scratch_Level_9)
WOBBLE_COMPONENT(Scratch_Level_12)
WOBBLE_COMPONENT(Scratch_Level_14)
WOBBLE_COMPONENT(Level_19)
WOBBLE_COMPONENT(Level_20)
WOBBLE_COMPONENT(Level_21)
WOBBLE_COMPONENT(Level_22)
WOBBLE_COMPONENT(Level_27)
WOBBLE_COMPONENT(Level_35)

}  // namespace wobble
