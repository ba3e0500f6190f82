#include "levels/line_levels.h"

#include "game/game_script.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/collider2d.h"

namespace wobble {

using platform::Vec3;

namespace {

// Below this squared distance the last point still is the set-up marker.
constexpr float kMarkerSqrDistance = 9.99999944e-11f;

void setShown(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (platform::GameObject* o = object.get()) o->setActive(shown);
}

void setAnimated(const platform::Ref<platform::Animator>& animator, bool on) {
    if (platform::Animator* a = animator.get()) a->setEnabled(on);
}

// The shared completion panel, run on the level's own controller so it ends with the level.
void startCompletionPanel(platform::Component& level) {
    if (GameScript* game = GameScript::instance.get()) 
        level.startRoutine(game->Wait_Level_Completed_Panel(), platform::alsoEndWhenDead(*game));
}

}  // namespace

// --- drawing -------------------------------------------------------------------------------

template <class Level>
void LineTraceLevel<Level>::start() {
    previousposition = transform().position();
    if (platform::LineRenderer* stroke = line.get()) {
        stroke->setPositionCount(1);
        stroke->setPosition(0, previousposition);
        stroke->endWidth = width;
        stroke->startWidth = width;
    }
    static_cast<Level*>(this)->applyStartState();
}

template <class Level>
void LineTraceLevel<Level>::update() {
    platform::LineRenderer* stroke = line.get();
    if (!stroke) return;
    platform::Input& input = engine().input();
    if (input.pointerHeld()) {
        Vec3 p = engine().camera().screenToWorld(input.pointerPosition());
        p.z = 0;
        if (platform::distance(p, previousposition) > distance) {
            if ((previousposition - transform().position()).sqrMagnitude() < kMarkerSqrDistance) {
                // Nothing drawn yet: the first point takes the place of the set-up point.
                stroke->setPosition(0, p);
            } else {
                int count = stroke->positionCount();
                stroke->setPositionCount(count + 1);
                stroke->setPosition(count, p);
            }
            previousposition = p;
        }
    }
    // Lifting the finger wipes the stroke; the next one starts from an empty line.
    if (input.pointerReleased()) stroke->setPositionCount(0);
}

template class LineTraceLevel<Level_17>;
template class LineTraceLevel<Level_18>;
template class LineTraceLevel<Level_26>;
template class LineTraceLevel<Level_28>;

// --- Level_17: he walks across the park to her ---------------------------------------------

void Level_17::describe(platform::TypeBuilder<Level_17>& t) {
    describeLine(t);
    t.field("Level_17_Man", &Level_17::Level_17_Man).field("Level_17_Girl", &Level_17::Level_17_Girl);
}

void Level_17::applyStartState() {
    setAnimated(Level_17_Girl, false);
    setAnimated(Level_17_Man, false);
}

void Level_17::onPointerOver() {
    if (isLevelComplete) return;
    isLevelComplete = true;
    setAnimated(Level_17_Girl, true);
    setAnimated(Level_17_Man, true);
    startCompletionPanel(*this);
}

// --- Level_18: the kite gets its string ----------------------------------------------------

void Level_18::describe(platform::TypeBuilder<Level_18>& t) {
    describeLine(t);
    t.field("Level_18_Girl", &Level_18::Level_18_Girl)
        .field("Before_Girl", &Level_18::Before_Girl)
        .field("Line", &Level_18::Line);
}

void Level_18::applyStartState() {
    setShown(Level_18_Girl, false);
    setShown(Before_Girl, true);
    setShown(Line, false);
}

void Level_18::onPointerOver() {
    if (IsLevel_Complete) return;
    IsLevel_Complete = true;
    setShown(Level_18_Girl, true);
    setShown(Before_Girl, false);
    setShown(Line, true);
    startCompletionPanel(*this);
}

// --- Level_26: the road home, and the village lights up ------------------------------------

void Level_26::describe(platform::TypeBuilder<Level_26>& t) {
    describeLine(t);
    t.field("Bg1", &Level_26::Bg1).field("Bg2", &Level_26::Bg2).field("animGirl", &Level_26::animGirl);
}

void Level_26::applyStartState() {
    setShown(Bg1, true);
    setShown(Bg2, false);
    setShown(animGirl, false);
}

void Level_26::onPointerOver() {
    if (isLevelComplete) return;
    isLevelComplete = true;
    setShown(Bg1, false);
    setShown(Bg2, true);
    setShown(animGirl, true);
    startCompletionPanel(*this);
}

// --- Level_28: one long unbroken path around the lake ---------------------------------------

void Level_28::describe(platform::TypeBuilder<Level_28>& t) {
    describeLine(t);
    t.field("Before_Girl", &Level_28::Before_Girl).field("Level_28_Girl", &Level_28::Level_28_Girl);
}

void Level_28::applyStartState() {
    setShown(Before_Girl, true);
    setShown(Level_28_Girl, false);
}

void Level_28::onPointerOver() {
    if (isLevelComplete) return;
    platform::LineRenderer* stroke = line.get();
    if (!stroke || stroke->positionCount() <= kShortestStroke) return;
    isLevelComplete = true;
    setShown(Before_Girl, false);
    setShown(Level_28_Girl, true);
    startCompletionPanel(*this);
}

// --- Level_16: the hidden light switch -----------------------------------------------------

void Level_16::describe(platform::TypeBuilder<Level_16>& t) {
    t.field("Before_BG", &Level_16::Before_BG)
        .field("After_BG", &Level_16::After_BG)
        .field("L_16_Man", &Level_16::L_16_Man)
        .field("L_16_Girl", &Level_16::L_16_Girl);
}

void Level_16::start() {
    setShown(Before_BG, true);
    setShown(After_BG, false);
    setShown(L_16_Man, false);
    setShown(L_16_Girl, false);
}

void Level_16::onPointerOver() {
    if (isLevelComplete) return;
    isLevelComplete = true;
    if (auto* spot = gameObject().getComponent<platform::BoxCollider2D>()) spot->setEnabled(false);
    setShown(Before_BG, false);
    setShown(After_BG, true);
    setShown(L_16_Man, true);
    setShown(L_16_Girl, true);
    startCompletionPanel(*this);
}

WOBBLE_COMPONENT(Level_17)
WOBBLE_COMPONENT(Level_18)
WOBBLE_COMPONENT(Level_26)
WOBBLE_COMPONENT(Level_28)
WOBBLE_COMPONENT(Level_16)

}  // namespace wobble
