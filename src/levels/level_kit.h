#pragma once
// What every level controller does the same way: switching the picture between its before-
// and after-state, reading the pointer on the picture plane, and the wait between a solved
// level and its level-complete panel. A controller keeps only what its own level does
// differently; the families share their rules through one base class each.
//
// References are checked wherever they are used: a missing one is an authoring error, and
// the level then simply shows less.
#include <initializer_list>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {
class Animator;
class Engine;
}  // namespace platform

namespace wobble {

using ObjectRef = platform::Ref<platform::GameObject>;
using AnimatorRef = platform::Ref<platform::Animator>;

// --- the picture ------------------------------------------------------------------------

// The object's animation plays, or holds its pose.
void setAnimated(const ObjectRef& object, bool playing);
void setAnimated(const AnimatorRef& animator, bool playing);
// Starts the named state of the object's animation from its beginning.
void playAnimation(const ObjectRef& object, const char* state);
bool activeInHierarchy(const ObjectRef& object);
// Child `index` of the object; null when it has no such child.
platform::GameObject* childOf(const ObjectRef& object, int index);
// The first `count` children draw whole again, no longer limited by reveal masks.
void unmaskChildren(const ObjectRef& object, int count);

// Switches one component of an object: its sprite drawing, a collider.
template <class C>
void setEnabledOn(platform::GameObject* object, bool on) {
    if (!object) return;
    if (C* c = object->getComponent<C>()) c->setEnabled(on);
}

// One change of a picture, written as the levels' tables are: shown(Girl), hidden(Sun),
// animated(Girl), paused(Boy). The steps of a list run in the order written.
class PictureStep {
public:
    enum class Kind { Show, Hide, Animate, Pause };
    PictureStep(Kind kind, const ObjectRef& object) : kind_(kind), object_(&object) {}
    PictureStep(Kind kind, const AnimatorRef& animator) : kind_(kind), animator_(&animator) {}
    void apply() const;

private:
    Kind kind_;
    const ObjectRef* object_ = nullptr;
    const AnimatorRef* animator_ = nullptr;
};

inline PictureStep shown(const ObjectRef& o) { return {PictureStep::Kind::Show, o}; }
inline PictureStep hidden(const ObjectRef& o) { return {PictureStep::Kind::Hide, o}; }
inline PictureStep animated(const ObjectRef& o) { return {PictureStep::Kind::Animate, o}; }
inline PictureStep animated(const AnimatorRef& a) { return {PictureStep::Kind::Animate, a}; }
inline PictureStep paused(const ObjectRef& o) { return {PictureStep::Kind::Pause, o}; }
inline PictureStep paused(const AnimatorRef& a) { return {PictureStep::Kind::Pause, a}; }

void switchPicture(std::initializer_list<PictureStep> steps);

// --- the pointer ------------------------------------------------------------------------

// The pointer in world units on the picture plane (z 0), as the main camera sees it.
platform::Vec3 pointerOnPicture(platform::Engine& engine);

// --- wrong moves ------------------------------------------------------------------------

// True once the level on screen is solved.
bool levelIsSolved(const platform::Engine& engine);

// A wrong move's answer on screen (a "Nope!" bubble, drips): shown from its start for a
// while, and gone the moment the level is solved, so nothing covers the payoff.
class ReactionShowing {
public:
    // Plays `reaction` again from its start (its animations and tweens restart) with the
    // wrong-move sound; nothing once the level is solved.
    void show(platform::Engine& engine, const ObjectRef& reaction, float seconds);
    // Each frame: ends the reaction when its time is up or the level was solved.
    void update(platform::Engine& engine, const ObjectRef& reaction);

private:
    float left_ = 0;  // seconds the reaction has left
};

// --- the level-complete panel -----------------------------------------------------------

// The wait between a solved level and its level-complete panel; starting it is the
// moment the level is solved, heard as the right-answer sound. It runs as a routine of
// the level controller, so removing the level copy during the wait cancels the panel.
class PanelWait {
public:
    // The level's own routine: waits, then asks the game controller it finds at that moment.
    static PanelWait own(float seconds = kSeconds) { return PanelWait(seconds, false); }
    // The game controller's routine (1.5 s), taken from the controller there is now.
    static PanelWait gameController() { return PanelWait(kSeconds, true); }

    void startOn(platform::Component& level) const;

private:
    static constexpr float kSeconds = 1.5f;
    PanelWait(float seconds, bool throughGame) : seconds_(seconds), throughGame_(throughGame) {}
    float seconds_;
    bool throughGame_;
};

}  // namespace wobble
