/*
 * Runs the levels solved by drawing a line, plus one solved by finding a spot. `LineTraceLevel`
 * adds points to a LineRenderer while the pointer is held and empties it on release; when the
 * pointer comes over the controller's own object and the stroke is accepted, it shows the
 * after-state and starts the wait for the panel. The level classes supply the pictures and, for
 * Level_28, a minimum stroke. `WrongLineReaction` sits on a wrong end and makes the level refuse
 * its stroke, while `KeptStroke` copies a drawn line and moves a rider along it.
 */
#include "levels/line_levels.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/physics/collider2d.h"

namespace wobble {

using platform::Vec3;

namespace {

// Below this squared distance the last point still is the set-up marker.
constexpr float kMarkerSqrDistance = 9.99999944e-11f;

}  // namespace

// --- drawing and completion ----------------------------------------------------------------

void LineTraceLevel::start() {
    // The controller's own position doubles as the mark for "nothing drawn yet". `update` compares
    // the last point with it, so if the object moved before the first touch, the set-up point
    // would stay in the line as a stray start.
    previousposition = transform().position();
    if (platform::LineRenderer* stroke = line.get()) {
        // The original colour is kept because the fade scales its alpha from this value each frame
        // and puts it back at the end.
        strokeColor_ = stroke->color();
        stroke->setPositionCount(1);
        stroke->setPosition(0, previousposition);
        stroke->endWidth = width;
        stroke->startWidth = width;
    }
    showStartState();
}

void LineTraceLevel::update() {
    platform::LineRenderer* stroke = line.get();
    if (!stroke) return;
    platform::Input& input = engine().input();
    // A refused stroke takes no new points and skips the wipe on release; the fade empties the
    // line instead.
    if (refused_) {
        fadeRefusedStroke(*stroke);
        return;
    }
    if (input.pointerHeld()) {
        Vec3 p = pointerOnPicture(engine());
        // Points are spaced by `distance`, not by frames. With a spacing of 0.1, a pointer 0.05
        // from the last point adds nothing, and one 0.12 away adds a point. The drawing sound is
        // held only in frames that add one.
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
            platform::audio(engine()).hold("draw");
        }
    }
    // Lifting the finger wipes the stroke; the next one starts from an empty line.
    if (input.pointerReleased()) stroke->setPositionCount(0);
}

// Solved wins over refused: once the level is complete, a wrong end can no longer take the line
// away. A second refusal does not restart the fade.
void LineTraceLevel::refuseStroke() {
    if (isLevelComplete || refused_) return;
    refused_ = true;
    fading_ = kFadeSeconds;
}

// The refusal lasts until the fade is over and the pointer is up, whichever comes later. A finger
// still down when the line has vanished draws nothing until it is lifted.
void LineTraceLevel::fadeRefusedStroke(platform::LineRenderer& stroke) {
    if (fading_ > 0) {
        fading_ = std::max(0.0f, fading_ - engine().deltaTime());
        platform::Color faded = strokeColor_;
        // Alpha falls in a straight line from the original: 0.8 with half the time left gives 0.4.
        // Scaling the current colour instead would compound from frame to frame.
        faded.a *= fading_ / kFadeSeconds;
        stroke.setColor(faded);
        if (fading_ > 0) return;
        stroke.setPositionCount(0);
        stroke.setColor(strokeColor_);
    }
    // The next stroke starts with a new touch.
    if (!engine().input().pointerHeld()) refused_ = false;
}

// A stroke that is not accepted leaves the level open for a later try. The flag is set before the
// after-state and the panel wait, so both start only once.
void LineTraceLevel::onPointerOver() {
    if (isLevelComplete || refused_ || !strokeAccepted()) return;
    isLevelComplete = true;
    showAfterState();
    PanelWait::gameController().startOn(*this);
}

// --- a wrong end for the line ------------------------------------------------------------

void WrongLineReaction::describe(platform::TypeBuilder<WrongLineReaction>& t) {
    t.field("level", &WrongLineReaction::level)
        .field("Reaction", &WrongLineReaction::Reaction)
        .field("seconds", &WrongLineReaction::seconds);
}

void WrongLineReaction::update() { showing_.update(engine(), Reaction); }

void WrongLineReaction::onPointerOver() {
    platform::GameObject* object = level.get();
    LineTraceLevel* lineLevel = object ? object->getComponent<LineTraceLevel>() : nullptr;
    const platform::LineRenderer* stroke = lineLevel ? lineLevel->line.get() : nullptr;
    // Only a drawn line is a wrong way; a finger put down here has drawn nothing yet.
    if (!stroke || stroke->positionCount() < 2 || lineLevel->strokeRefused() || levelIsSolved(engine())) return;
    // The refusal also stops this spot from answering again for the same stroke, since
    // `strokeRefused` is checked above.
    lineLevel->refuseStroke();
    showing_.show(engine(), Reaction, seconds);
}

// --- Level_17: he walks across the park to her ---------------------------------------------

void Level_17::describe(platform::TypeBuilder<Level_17>& t) {
    describeLine(t);
    t.field("Level_17_Man", &Level_17::Level_17_Man).field("Level_17_Girl", &Level_17::Level_17_Girl);
}

void Level_17::showStartState() { switchPicture({paused(Level_17_Girl), paused(Level_17_Man)}); }
void Level_17::showAfterState() { switchPicture({animated(Level_17_Girl), animated(Level_17_Man)}); }

// --- Level_18: the kite gets its string ----------------------------------------------------

void Level_18::describe(platform::TypeBuilder<Level_18>& t) {
    describeLine(t);
    t.field("Level_18_Girl", &Level_18::Level_18_Girl)
        .field("Before_Girl", &Level_18::Before_Girl)
        .field("Line", &Level_18::Line);
}

// `Line` is an object of the picture, switched like the others; the inherited `line` is the stroke
// the player draws.
void Level_18::showStartState() { switchPicture({hidden(Level_18_Girl), shown(Before_Girl), hidden(Line)}); }
void Level_18::showAfterState() { switchPicture({shown(Level_18_Girl), hidden(Before_Girl), shown(Line)}); }

// --- Level_26: the road home, and the village lights up ------------------------------------

void Level_26::describe(platform::TypeBuilder<Level_26>& t) {
    describeLine(t);
    t.field("Bg1", &Level_26::Bg1).field("Bg2", &Level_26::Bg2).field("animGirl", &Level_26::animGirl);
}

void Level_26::showStartState() { switchPicture({shown(Bg1), hidden(Bg2), hidden(animGirl)}); }
void Level_26::showAfterState() { switchPicture({hidden(Bg1), shown(Bg2), shown(animGirl)}); }

// --- the kept stroke ---------------------------------------------------------------------

void KeptStroke::describe(platform::TypeBuilder<KeptStroke>& t) {
    t.field("stroke", &KeptStroke::stroke).field("rider", &KeptStroke::rider).field("seconds", &KeptStroke::seconds);
}

// Takes a copy of the points, so wiping the drawn line on release does not affect it. Enabling
// again copies afresh and restarts the ride from where the rider then stands.
void KeptStroke::onEnable() {
    auto* kept = gameObject().getComponent<platform::LineRenderer>();
    const platform::LineRenderer* drawn = stroke.get();
    if (!kept || !drawn) return;
    kept->setPositionCount(drawn->positionCount());
    for (int i = 0; i < drawn->positionCount(); ++i) kept->setPosition(i, drawn->position(i));
    travelled_ = 0;
    if (const platform::GameObject* moving = rider.get()) riderStart_ = moving->transform().position();
}

void KeptStroke::update() {
    const auto* kept = gameObject().getComponent<platform::LineRenderer>();
    platform::GameObject* moving = rider.get();
    const int count = kept ? kept->positionCount() : 0;
    // Written as a negated comparison so that zero, negative and NaN durations all stop here,
    // before the division by `seconds`.
    if (!moving || count < 1 || !(seconds > 0)) return;
    travelled_ = std::min(seconds, travelled_ + engine().deltaTime());
    // The ride starts where the rider stands, wherever the line was begun.
    auto point = [&](int i) { return i == 0 ? riderStart_ : kept->position(i - 1); };
    // The rider's start counts as point 0, so `count` kept points make `count` pieces. The length
    // is measured along all of them, which gives an even speed however the points are spaced.
    float length = 0;
    for (int i = 1; i <= count; ++i) length += platform::distance(point(i - 1), point(i));
    // Distance covered so far, used up piece by piece below. For pieces of 1 and 3 and a ride of 2
    // seconds, after 1 second `left` is 2: the first piece takes 1, and the rider stands a third
    // of the way along the second.
    float left = length * travelled_ / seconds;
    for (int i = 1; i <= count; ++i) {
        const Vec3 a = point(i - 1), b = point(i);
        const float piece = platform::distance(a, b);
        if (left <= piece || i == count) {
            // The last piece takes whatever rounding leaves over, so the fraction is capped at 1
            // to end on the final point. A piece of zero length counts as finished, which avoids
            // dividing by zero.
            const float t = piece > 0 ? std::min(1.0f, left / piece) : 1.0f;
            moving->transform().setPosition({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0});
            return;
        }
        left -= piece;
    }
}

// --- Level_28: one long unbroken path around the lake ---------------------------------------

void Level_28::describe(platform::TypeBuilder<Level_28>& t) {
    describeLine(t);
    t.field("Before_Girl", &Level_28::Before_Girl).field("Level_28_Girl", &Level_28::Level_28_Girl);
}

void Level_28::showStartState() { switchPicture({shown(Before_Girl), hidden(Level_28_Girl)}); }
void Level_28::showAfterState() { switchPicture({hidden(Before_Girl), shown(Level_28_Girl)}); }

// Points are added only beyond a minimum spacing, so their number stands for the length drawn. A
// stroke of exactly `kShortestStroke` points is still too short.
bool Level_28::strokeAccepted() const {
    const platform::LineRenderer* stroke = line.get();
    return stroke && stroke->positionCount() > kShortestStroke;
}

// --- Level_16: the hidden light switch -----------------------------------------------------

void Level_16::describe(platform::TypeBuilder<Level_16>& t) {
    t.field("Before_BG", &Level_16::Before_BG)
        .field("After_BG", &Level_16::After_BG)
        .field("L_16_Man", &Level_16::L_16_Man)
        .field("L_16_Girl", &Level_16::L_16_Girl);
}

void Level_16::start() { switchPicture({shown(Before_BG), hidden(After_BG), hidden(L_16_Man), hidden(L_16_Girl)}); }

// Needs no stroke: the pointer coming over the spot is enough, and the flag keeps the tap sound
// and the panel wait to one run.
void Level_16::onPointerOver() {
    if (isLevelComplete) return;
    isLevelComplete = true;
    // Found once: the spot stops answering the pointer.
    setEnabledOn<platform::BoxCollider2D>(&gameObject(), false);
    platform::audio(engine()).play("tap");
    switchPicture({hidden(Before_BG), shown(After_BG), shown(L_16_Man), shown(L_16_Girl)});
    PanelWait::gameController().startOn(*this);
}

}  // namespace wobble
