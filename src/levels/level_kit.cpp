/*
 * Implements the helpers the level controllers share. Picture changes are lists of small steps
 * that check their references and apply themselves in order. A wrong move runs through
 * `ReactionShowing`, which needs `update` each frame to count down what `show` started. A solved
 * level goes through `PanelWait::startOn`, which gives the feedback at once and leaves the panel
 * to a routine on the level.
 */
#include "levels/level_kit.h"

#include <algorithm>

#include "game/game_script.h"
#include "game/level_script.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/haptics/haptics.h"
#include "platform/render/sprite_renderer.h"

namespace wobble {

using platform::GameObject;

void setAnimated(const ObjectRef& object, bool playing) { setEnabledOn<platform::Animator>(object.get(), playing); }

void setAnimated(const AnimatorRef& animator, bool playing) {
    if (platform::Animator* a = animator.get()) a->setEnabled(playing);
}

void playAnimation(const ObjectRef& object, const char* state) {
    if (GameObject* o = object.get())
        if (auto* animator = o->getComponent<platform::Animator>()) animator->play(state);
}

bool activeInHierarchy(const ObjectRef& object) {
    GameObject* o = object.get();
    return o && o->activeInHierarchy();
}

GameObject* childOf(const ObjectRef& object, int index) {
    GameObject* o = object.get();
    return o && index >= 0 && index < o->childCount() ? o->child(index) : nullptr;
}

void unmaskChildren(const ObjectRef& object, int count) {
    GameObject* o = object.get();
    if (!o) return;
    // The smaller of the two counts is the limit: asking for 4 on an object with 2 children
    // touches 2, and a count of zero or less touches none.
    for (int i = 0, n = std::min(count, o->childCount()); i < n; ++i)
        if (auto* sprite = o->child(i)->getComponent<platform::SpriteRenderer>())
            sprite->setMaskInteraction(platform::MaskInteraction::None);
}

// The constructors set either `object_` or `animator_`, so one branch at most acts. The step holds
// a pointer to the caller's reference, not a copy, and must not outlive it.
void PictureStep::apply() const {
    const bool on = kind_ == Kind::Show || kind_ == Kind::Animate;
    if (kind_ == Kind::Show || kind_ == Kind::Hide) {
        if (object_) setShown(*object_, on);
    } else if (object_) {
        setAnimated(*object_, on);
    } else if (animator_) {
        setAnimated(*animator_, on);
    }
}

void switchPicture(std::initializer_list<PictureStep> steps) {
    for (const PictureStep& step : steps) step.apply();
}

platform::Vec3 pointerOnPicture(platform::Engine& engine) {
    platform::Vec3 p = engine.camera().screenToWorld(engine.input().pointerPosition());
    return {p.x, p.y, 0};
}

// With no level script present the answer is false, so reactions still play.
bool levelIsSolved(const platform::Engine& engine) {
    const LevelScript* level = LevelScript::instanceIn(engine);
    return level && level->isSolved();
}

void ReactionShowing::show(platform::Engine& engine, const ObjectRef& reaction, float seconds) {
    if (levelIsSolved(engine)) return;
    // Hiding first matters when the reaction is still showing from an earlier mistake: showing it
    // again without that would be no change, and its animations would not restart.
    setShown(reaction, false);
    setShown(reaction, true);
    left_ = seconds;
    platform::audio(engine).play("wrong");
}

void ReactionShowing::update(platform::Engine& engine, const ObjectRef& reaction) {
    if (left_ <= 0) return;
    left_ -= engine.deltaTime();
    // Solving the level cuts the time short; zeroing `left_` makes the next frames return early
    // instead of hiding the object again.
    if (left_ <= 0 || levelIsSolved(engine)) {
        left_ = 0;
        setShown(reaction, false);
    }
}

namespace {

// The seconds are taken by value because the routine outlives the call that started it.
platform::Routine waitThenAskForPanel(platform::Engine& engine, float seconds) {
    co_await platform::WaitSeconds{seconds};
    // The scene may have changed during the wait: ask the game controller there is now.
    if (GameScript* game = GameScript::instanceIn(engine)) game->leveComplete();
}

}  // namespace

// Nothing here guards against a second call, which would chime again and start another wait.
// Callers set their own completion flag first, as `LineTraceLevel::onPointerOver` does.
void PanelWait::startOn(platform::Component& level) const {
    // The moment a level is solved: the right-answer chime and a tap of the motor.
    platform::audio(level.engine()).play("right");
    platform::haptics(level.engine()).pulse(platform::Haptics::kTapMilliseconds);
    // The game controller hears of the solved level before the wait, and of the panel only after
    // it.
    if (GameScript* game = GameScript::instanceIn(level.engine())) game->levelSolved();
    if (!throughGame_) {
        level.startRoutine(waitThenAskForPanel(level.engine(), seconds_));
    } else if (GameScript* game = GameScript::instanceIn(level.engine())) {
        // The routine belongs to the level but runs the game controller's code, so it is tied to
        // the life of both.
        level.startRoutine(game->Wait_Level_Completed_Panel(), platform::alsoEndWhenDead(*game));
    }
}

}  // namespace wobble
