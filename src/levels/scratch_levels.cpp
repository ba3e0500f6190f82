/*
 * Drives the rub-away levels from the pointer to the solved picture. In the cover levels the
 * engine calls the shared update, which refreshes the progress fields through readCovers, asks
 * coversGone for a verdict and, the first time it is true, calls showAfterState and starts the
 * panel wait. A level class therefore holds little more than its threshold, its wait and two lists
 * of objects to switch. Scratch_Level_2 stands apart: it has its own update, borrows the sponge
 * from the game script, counts stamped masks as progress and must hand the sponge back when
 * disabled.
 */
#include "levels/scratch_levels.h"

#include "game/game_script.h"
#include "levels/eraser_script.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/render/erasable_surface.h"
#include "platform/render/sprite_renderer.h"

namespace wobble {

using platform::GameObject;

namespace {

// Compared with "at least", since strictlyAbove is left false: a reading equal to 0.9f already
// solves the level.
constexpr CoverThreshold kMostOfIt{0.9f};
// The easier limit: a cover erased to 0.75 solves a level built with this one but not a level
// built with kMostOfIt.
constexpr CoverThreshold kMuchOfIt{0.7f};
// The laundry level lets its toys pop a little longer.
constexpr float kLaundryPanelDelay = 2.0f;
// Scratch_Level_2 is wiped once more stamps than this exist.
constexpr int kWipeStampsNeeded = 40;

}  // namespace

// --- shared ----------------------------------------------------------------------------

float ErasedCoverLevel::erasedFraction(const ObjectRef& surface) {
    // A missing object gives 0, the same as a missing cover. That is below every threshold set
    // here, so a reference left unset keeps the level unsolved instead of completing it at once.
    GameObject* object = surface.get();
    if (!object) return 0;
    const auto* cover = object->getComponent<platform::ErasableSurface>();
    return cover ? cover->progress() : 0;
}

// The order inside matters: the fields are read first because coversGone judges only what
// readCovers stored this frame.
void ErasedCoverLevel::update() {
    readCovers();
    // The cover scratches under a rubbing finger until the level is solved.
    const platform::Input& input = engine().input();
    // A finger that is held but still asks for no sound; movement on either axis is enough. The
    // flag silences rubbing from the frame after completion, while the progress fields go on being
    // read.
    if (!isLevelComplete && input.pointerHeld() && (input.pointerDelta().x != 0 || input.pointerDelta().y != 0))
        platform::audio(engine()).hold("rub");
    // The flag is tested before the covers, so once the level is solved no later reading can
    // switch the picture or start the panel a second time.
    if (isLevelComplete || !coversGone()) return;
    isLevelComplete = true;
    showAfterState();
    panel_.startOn(*this);
}

// --- Scratch ---------------------------------------------------------------------------

Scratch::Scratch() : ErasedCoverLevel(kMostOfIt, PanelWait::own(kLaundryPanelDelay)) {}

void Scratch::describe(platform::TypeBuilder<Scratch>& t) {
    // Registers the three fields every cover level inherits, so that the list below names only
    // what this level adds.
    describeCover(t);
    t.field("Woman", &Scratch::Woman)
        .field("Choti_Bachi", &Scratch::Choti_Bachi)
        .field("Third", &Scratch::Third)
        .field("ItemGameObject", &Scratch::ItemGameObject);
}

// Pauses the three figures but leaves their visibility alone; whether Third is in view before
// completion is not decided here.
void Scratch::showStartState() { switchPicture({paused(Woman), paused(Choti_Bachi), paused(Third)}); }

void Scratch::showAfterState() {
    // Third is shown before it is animated, and the list is applied in the order written.
    switchPicture({shown(Third), animated(Woman), animated(Choti_Bachi), animated(Third), hidden(ItemGameObject)});
    unmaskChildren(Third, 11);
}

// --- Scratch_Level_4 -------------------------------------------------------------------

Scratch_Level_4::Scratch_Level_4() : ErasedCoverLevel(kMostOfIt, PanelWait::own()) {}

void Scratch_Level_4::describe(platform::TypeBuilder<Scratch_Level_4>& t) {
    describeCover(t);
    t.field("First_Boy", &Scratch_Level_4::First_Boy)
        .field("Second_Boy", &Scratch_Level_4::Second_Boy)
        .field("Girl", &Scratch_Level_4::Girl)
        .field("ItemGameObject", &Scratch_Level_4::ItemGameObject);
}

void Scratch_Level_4::showStartState() {
    // Second_Boy is both hidden and paused, so his animation waits for the after-state. Girl stays
    // in view throughout and only goes from paused to animated.
    switchPicture({shown(First_Boy), shown(Girl), hidden(Second_Boy), paused(Second_Boy), paused(Girl)});
}

void Scratch_Level_4::showAfterState() {
    switchPicture({hidden(ItemGameObject), hidden(First_Boy), shown(Second_Boy), animated(Second_Boy), animated(Girl)});
}

// --- Scratch_Level_6 -------------------------------------------------------------------

Scratch_Level_6::Scratch_Level_6() : ErasedCoverLevel(kMostOfIt, PanelWait::own()) {}

void Scratch_Level_6::describe(platform::TypeBuilder<Scratch_Level_6>& t) {
    describeCover(t);
    t.field("TreeObject", &Scratch_Level_6::TreeObject)
        .field("Girl_Face", &Scratch_Level_6::Girl_Face)
        .field("Boy_Face", &Scratch_Level_6::Boy_Face)
        .field("Girl", &Scratch_Level_6::Girl)
        .field("Boy", &Scratch_Level_6::Boy);
}

void Scratch_Level_6::showStartState() {
    // The tree and the two faces are what gets removed later. Girl and Boy are only paused here
    // and animated at completion; neither list shows or hides them.
    switchPicture({shown(TreeObject), shown(Girl_Face), shown(Boy_Face), paused(Girl), paused(Boy)});
}

void Scratch_Level_6::showAfterState() {
    switchPicture({hidden(TreeObject), hidden(Girl_Face), hidden(Boy_Face), animated(Girl), animated(Boy)});
}

// --- Scratch_Level_7 -------------------------------------------------------------------

Scratch_Level_7::Scratch_Level_7() : ErasedCoverLevel(CoverThreshold{0.8f}, PanelWait::own()) {}

void Scratch_Level_7::describe(platform::TypeBuilder<Scratch_Level_7>& t) {
    // The shared fields are spelled out instead of going through describeCover, which keeps each
    // cover next to its progress. A field added to describeCover has to be added here by hand as
    // well.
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

void Scratch_Level_7::readCovers() {
    // The base call fills CurrentProgress for the first window. Without it that value would stay
    // at 0 and coversGone could never be true.
    ErasedCoverLevel::readCovers();
    CurrentProgressA = erasedFraction(Scratch_ObjectA);
    CurrentProgressB = erasedFraction(Scratch_ObjectB);
}

bool Scratch_Level_7::coversGone() const {
    // One threshold, 0.8, serves all three windows and no average is taken: readings of 0.95, 0.9
    // and 0.75 leave the level unsolved because of the last one.
    return threshold_.passedBy(CurrentProgress) && threshold_.passedBy(CurrentProgressA) &&
           threshold_.passedBy(CurrentProgressB);
}

void Scratch_Level_7::showAfterState() {
    switchPicture({hidden(Outter), hidden(Inner)});
    // Each list entry is shown and then animated in a switch of its own, so the list can have any
    // length; an empty one leaves only the two hidden objects.
    for (const ObjectRef& friendAtWindow : Girl) switchPicture({shown(friendAtWindow), animated(friendAtWindow)});
}

// --- Scratch_Level_9 -------------------------------------------------------------------

Scratch_Level_9::Scratch_Level_9() : ErasedCoverLevel(kMostOfIt, PanelWait::own()) {}

void Scratch_Level_9::describe(platform::TypeBuilder<Scratch_Level_9>& t) {
    describeCover(t);
    t.field("Level_9_Girl", &Scratch_Level_9::Level_9_Girl).field("ItemObject", &Scratch_Level_9::ItemObject);
}

void Scratch_Level_9::showStartState() { switchPicture({paused(Level_9_Girl)}); }
void Scratch_Level_9::showAfterState() { switchPicture({hidden(ItemObject), animated(Level_9_Girl)}); }

// --- Scratch_Level_12 ------------------------------------------------------------------

Scratch_Level_12::Scratch_Level_12() : ErasedCoverLevel(kMostOfIt, PanelWait::own()) {}

void Scratch_Level_12::describe(platform::TypeBuilder<Scratch_Level_12>& t) {
    describeCover(t);
    t.field("Orignal", &Scratch_Level_12::Orignal).field("Overlap", &Scratch_Level_12::Overlap);
}

void Scratch_Level_12::showStartState() { switchPicture({paused(Orignal)}); }
void Scratch_Level_12::showAfterState() { switchPicture({hidden(Overlap), animated(Orignal)}); }

// --- Scratch_Level_14 ------------------------------------------------------------------

Scratch_Level_14::Scratch_Level_14() : ErasedCoverLevel(kMostOfIt, PanelWait::own()) {}

void Scratch_Level_14::describe(platform::TypeBuilder<Scratch_Level_14>& t) {
    describeCover(t);
    t.field("Toy", &Scratch_Level_14::Toy)
        .field("cupbord", &Scratch_Level_14::cupbord)
        .field("Mirror", &Scratch_Level_14::Mirror)
        .field("Girl", &Scratch_Level_14::Girl)
        .field("GirlA", &Scratch_Level_14::GirlA)
        .field("ToyA", &Scratch_Level_14::ToyA);
}

void Scratch_Level_14::showAfterState() {
    // This level has no start state of its own, so GirlA and ToyA are not hidden by this class
    // before completion. Both are shown first and animated afterwards.
    switchPicture({hidden(Toy), hidden(cupbord), hidden(Mirror), hidden(Girl), shown(GirlA), shown(ToyA), animated(ToyA),
                   animated(GirlA)});
}

// --- Level_19 --------------------------------------------------------------------------

Level_19::Level_19() : ErasedCoverLevel(kMostOfIt, PanelWait::gameController()) {}

void Level_19::describe(platform::TypeBuilder<Level_19>& t) {
    describeCover(t);
    t.field("Parent", &Level_19::Parent)
        .field("Girl", &Level_19::Girl)
        .field("Man", &Level_19::Man)
        .field("Tuwal", &Level_19::Tuwal);
}

// The two lists mirror each other: whatever one shows the other hides. An object added to one
// needs its opposite in the other, or it keeps its start look after completion.
void Level_19::showStartState() { switchPicture({shown(Parent), hidden(Girl), hidden(Man), hidden(Tuwal)}); }
void Level_19::showAfterState() { switchPicture({hidden(Parent), shown(Girl), shown(Man), shown(Tuwal)}); }

// --- Level_20 --------------------------------------------------------------------------

Level_20::Level_20() : ErasedCoverLevel(kMuchOfIt, PanelWait::gameController()) {}

void Level_20::describe(platform::TypeBuilder<Level_20>& t) {
    describeCover(t);
    t.field("Before_Girl", &Level_20::Before_Girl).field("Level_20_Girl", &Level_20::Level_20_Girl);
}

void Level_20::showStartState() { switchPicture({shown(Before_Girl), hidden(Level_20_Girl)}); }
void Level_20::showAfterState() { switchPicture({hidden(Before_Girl), shown(Level_20_Girl)}); }

// --- Level_21 --------------------------------------------------------------------------

Level_21::Level_21() : ErasedCoverLevel(kMostOfIt, PanelWait::gameController()) {}

void Level_21::describe(platform::TypeBuilder<Level_21>& t) {
    describeCover(t);
    t.field("Girls", &Level_21::Girls).field("Second_BG", &Level_21::Second_BG).field("Sun", &Level_21::Sun);
}

void Level_21::showStartState() { switchPicture({hidden(Girls), hidden(Second_BG), shown(Sun)}); }
void Level_21::showAfterState() { switchPicture({shown(Girls), shown(Second_BG), hidden(Sun)}); }

// --- Level_22 --------------------------------------------------------------------------

Level_22::Level_22() : ErasedCoverLevel(kMostOfIt, PanelWait::gameController()) {}

void Level_22::describe(platform::TypeBuilder<Level_22>& t) {
    describeCover(t);
    t.field("Girl", &Level_22::Girl)
        .field("Man", &Level_22::Man)
        .field("Anim_Girl", &Level_22::Anim_Girl)
        .field("MoneyAnim", &Level_22::MoneyAnim);
}

void Level_22::showStartState() { switchPicture({shown(Girl), shown(Man), hidden(Anim_Girl), hidden(MoneyAnim)}); }
void Level_22::showAfterState() { switchPicture({hidden(Girl), hidden(Man), shown(Anim_Girl), shown(MoneyAnim)}); }

// --- Level_27 --------------------------------------------------------------------------

Level_27::Level_27() : ErasedCoverLevel(kMuchOfIt, PanelWait::gameController()) {}

void Level_27::describe(platform::TypeBuilder<Level_27>& t) {
    describeCover(t);
    t.field("Girl", &Level_27::Girl)
        .field("BG", &Level_27::BG)
        .field("Man", &Level_27::Man)
        .field("Anim_Girl", &Level_27::Anim_Girl)
        .field("CloudAnim", &Level_27::CloudAnim)
        .field("Padado", &Level_27::Padado);
}

void Level_27::showStartState() {
    switchPicture({shown(Girl), hidden(BG), shown(Man), hidden(Anim_Girl), hidden(CloudAnim), shown(Padado)});
}

void Level_27::showAfterState() {
    switchPicture({hidden(Girl), hidden(Man), shown(Anim_Girl), shown(BG), shown(CloudAnim), hidden(Padado)});
}

// --- Level_35 --------------------------------------------------------------------------

// Exactly 0.8 painted is not yet enough.
Level_35::Level_35() : ErasedCoverLevel(CoverThreshold{0.8f, true}, PanelWait::gameController()) {}

void Level_35::describe(platform::TypeBuilder<Level_35>& t) {
    describeCover(t);
    t.field("Before_BG", &Level_35::Before_BG)
        .field("After_L_35_Girl_Man", &Level_35::After_L_35_Girl_Man)
        .field("Brush_Image", &Level_35::Brush_Image);
}

void Level_35::showStartState() { switchPicture({shown(Before_BG), hidden(After_L_35_Girl_Man), shown(Brush_Image)}); }
void Level_35::showAfterState() { switchPicture({hidden(Before_BG), shown(After_L_35_Girl_Man), hidden(Brush_Image)}); }

// --- Scratch_Level_2 -------------------------------------------------------------------

void Scratch_Level_2::describe(platform::TypeBuilder<Scratch_Level_2>& t) {
    // The sponge is absent from this list because start takes it from the game script.
    t.field("mask", &Scratch_Level_2::mask)
        .field("pressed", &Scratch_Level_2::pressed)
        .field("parentOb", &Scratch_Level_2::parentOb)
        .field("isLevelComplete", &Scratch_Level_2::isLevelComplete)
        .field("Level_2_Girl", &Scratch_Level_2::Level_2_Girl)
        .field("ItemGameObject", &Scratch_Level_2::ItemGameObject);
}

void Scratch_Level_2::start() {
    setAnimated(Level_2_Girl, false);
    if (GameScript* game = GameScript::instanceIn(engine())) eraser = game->EaraserObj;
    // Remembered before update first moves the sponge, since onDisable puts it back at this
    // position.
    if (GameObject* sponge = eraser.get()) eraserRestPosition_ = sponge->transform().position();
}

void Scratch_Level_2::update() {
    platform::Engine& e = engine();
    const platform::Input& input = e.input();
    const platform::Vec3 world = pointerOnPicture(e);
    // The sponge is under the finger: it moves only while touching, and a release counts
    // wherever it happens, so a lifted finger (a hovering mouse) never goes on wiping.
    if (input.pointerPressed()) pressPending_ = 2;
    // Done before the contact test below, which may return early, so a release away from the glass
    // still ends the wipe.
    if (!input.pointerHeld()) pressed = false, pressPending_ = 0;
    if (GameObject* sponge = eraser.get(); sponge && input.pointerHeld()) sponge->transform().setPosition(world);

    const EraserScript* tracker = EraserScript::instanceIn(engine());
    // Without contact nothing is stamped and completion is not tested. A press sets the count to
    // 2: no contact in that frame leaves 1, and contact in the next still starts the wipe. A
    // second frame without contact leaves 0, so sliding onto the glass later needs a new press. A
    // wipe already under way keeps pressed set, and resumes when the held sponge returns.
    if (!tracker || !tracker->flag) {
        if (pressPending_ > 0) --pressPending_;
        return;
    }

    GameObject* parent = parentOb.get();
    // Lays one stamp per frame of contact, whether or not the finger moved, and goes on doing so
    // after completion; only the sound stops then.
    if (pressed && mask && parent) {
        if (!isLevelComplete) platform::audio(e).hold("rub");
        if (GameObject* stamp = e.instantiate(*mask, parent)) {
            stamp->transform().setPosition(world);
            stamp->transform().setEulerAngles({0, 0, 0});
        }
    }
    // Comes after the stamping, so the frame that accepts a press lays no mask and the first one
    // follows a frame later at the earliest.
    if (pressPending_ > 0) pressed = true, pressPending_ = 0;

    // Counts all children of the parent, including any it held before the first wipe. The test is
    // strict: 40 children are not enough, 41 are.
    if (parent && parent->childCount() > kWipeStampsNeeded && !isLevelComplete) {
        isLevelComplete = true;
        switchPicture({animated(Level_2_Girl), hidden(ItemGameObject)});
        unmaskChildren(Level_2_Girl, 13);
        // The sponge did its job: it still follows the finger, unseen, off the payoff.
        setEnabledOn<platform::SpriteRenderer>(eraser.get(), false);
        // This class does not derive from ErasedCoverLevel and holds no panel wait, so one is made
        // on the spot.
        PanelWait::own().startOn(*this);
    }
}

// The sponge belongs to the game scene and not to this level, so both changes made to it are
// undone here: its position, and the renderer that completion switched off. This runs for an
// unsolved level too.
void Scratch_Level_2::onDisable() {
    if (GameObject* sponge = eraser.get()) sponge->transform().setPosition(eraserRestPosition_);
    setEnabledOn<platform::SpriteRenderer>(eraser.get(), true);
}

}  // namespace wobble
