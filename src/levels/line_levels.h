#pragma once
// Line-trace levels: the player draws a line with the pointer towards a target and the
// level completes when the pointer is over the target's collider. The controller sits on
// the target object. The line is a polyline that follows the held pointer and is cleared
// on release; only Level_28 asks for a long unbroken stroke. Level_16 has no line: the
// level completes once the pointer finds its hidden spot.
#include "levels/level_kit.h"
#include "platform/render/line_renderer.h"

namespace wobble {

// What the line members share: the drawing, which goes on after completion too, and the
// one-way completion when the pointer reaches the target. A member gives the objects it
// switches at set-up and at completion.
class LineTraceLevel : public platform::Component {
public:
    platform::Ref<platform::LineRenderer> line;
    float distance = 0;  // minimum spacing between consecutive points, world units

    static inline float width = 0.05f;

    void start() override;
    void update() override;
    void onPointerOver() override;

    // A wrong way was drawn: the stroke fades out, and until the finger lifts nothing
    // more is drawn and the level cannot complete.
    void refuseStroke();
    bool strokeRefused() const { return refused_; }
    static constexpr float kFadeSeconds = 0.45f;

protected:
    template <class T>
    static void describeLine(platform::TypeBuilder<T>& t) {
        t.field("line", &LineTraceLevel::line).field("distance", &LineTraceLevel::distance);
    }

    virtual void showStartState() = 0;
    virtual void showAfterState() = 0;
    // Whether the stroke drawn so far may complete the level on arrival.
    virtual bool strokeAccepted() const { return true; }

private:
    void fadeRefusedStroke(platform::LineRenderer& stroke);

    bool isLevelComplete = false;
    bool refused_ = false;
    float fading_ = 0;  // seconds of the refused stroke's fade left
    platform::Color strokeColor_{};
    // The last point added; at set-up the controller's own position, meaning "nothing drawn yet".
    platform::Vec3 previousposition{};
};

// A wrong end for the line (the socket marked "BROKEN", her bench at the end of the long
// way round): a stroke that reaches this object's collider is refused by the line level on
// `level` (its stroke fades) and `Reaction` plays from its start for `seconds`, or until
// the level is solved.
class WrongLineReaction : public platform::Component {
public:
    ObjectRef level;
    ObjectRef Reaction;
    float seconds = 1.4f;

    static void describe(platform::TypeBuilder<WrongLineReaction>& t);
    void update() override;
    void onPointerOver() override;

private:
    ReactionShowing showing_;
};

// He walks across the park to her.
class Level_17 : public LineTraceLevel {
public:
    AnimatorRef Level_17_Man;
    AnimatorRef Level_17_Girl;

    static void describe(platform::TypeBuilder<Level_17>& t);
    void showStartState() override;
    void showAfterState() override;
};

// The kite gets its string.
class Level_18 : public LineTraceLevel {
public:
    ObjectRef Level_18_Girl;
    ObjectRef Before_Girl;
    ObjectRef Line;  // the kite's string as it shows once tied

    static void describe(platform::TypeBuilder<Level_18>& t);
    void showStartState() override;
    void showAfterState() override;
};

// The road home, and the village lights up.
class Level_26 : public LineTraceLevel {
public:
    ObjectRef Bg1;
    ObjectRef Bg2;
    ObjectRef animGirl;

    static void describe(platform::TypeBuilder<Level_26>& t);
    void showStartState() override;
    void showAfterState() override;
};

// The player's line, kept: when its object is shown (at the after-state) it takes the
// points of `stroke`, the line still held at the moment the level is solved, and draws
// them as its own; `rider` then travels along them from first point to last in `seconds`
// (the car over the bridge the player drew), starting from where it stands.
class KeptStroke : public platform::Component {
public:
    platform::Ref<platform::LineRenderer> stroke;
    ObjectRef rider;
    float seconds = 2.0f;

    static void describe(platform::TypeBuilder<KeptStroke>& t);
    void onEnable() override;
    void update() override;

private:
    float travelled_ = 0;
    platform::Vec3 riderStart_{};
};

// One long unbroken path around the lake.
class Level_28 : public LineTraceLevel {
public:
    ObjectRef Before_Girl;
    ObjectRef Level_28_Girl;

    // A stroke must hold more than this many points when it reaches her.
    static constexpr int kShortestStroke = 10;

    static void describe(platform::TypeBuilder<Level_28>& t);
    void showStartState() override;
    void showAfterState() override;
    bool strokeAccepted() const override;
};

// No line: the pointer only has to pass over the hidden spot (the box collider on this object).
class Level_16 : public platform::Component {
public:
    ObjectRef Before_BG;
    ObjectRef After_BG;
    ObjectRef L_16_Man;
    ObjectRef L_16_Girl;

    static void describe(platform::TypeBuilder<Level_16>& t);
    void start() override;
    void onPointerOver() override;

private:
    bool isLevelComplete = false;
};

}  // namespace wobble
