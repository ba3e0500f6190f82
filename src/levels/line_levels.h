#pragma once
// Line-trace levels: the player draws a line with the pointer towards a target and the
// level completes when the pointer is over the target's collider. The controller sits on
// the target object. The line is a polyline that follows the held pointer and is cleared
// on release; only Level_28 asks for a long unbroken stroke. Level_16 has no line: the
// level completes once the pointer finds its hidden spot.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "platform/render/line_renderer.h"

namespace platform {
class Animator;
}

namespace wobble {

// The drawing shared by the line members. Each member class gets its own `width`.
template <class Level>
class LineTraceLevel : public platform::Component {
public:
    platform::Ref<platform::LineRenderer> line;
    float distance = 0;  // minimum spacing between consecutive points, world units

    static inline float width = 0.05f;

    void start() override;
    void update() override;

protected:
    template <class T>
    static void describeLine(platform::TypeBuilder<T>& t) {
        t.field("line", &LineTraceLevel::line).field("distance", &LineTraceLevel::distance);
    }

private:
    // The last point added; at set-up the controller's own position, meaning "nothing drawn yet".
    platform::Vec3 previousposition{};
};

class Level_17 : public LineTraceLevel<Level_17> {
public:
    platform::Ref<platform::Animator> Level_17_Man;
    platform::Ref<platform::Animator> Level_17_Girl;

    static void describe(platform::TypeBuilder<Level_17>& t);
    void applyStartState();
    void onPointerOver() override;

private:
    bool isLevelComplete = false;
};

class Level_18 : public LineTraceLevel<Level_18> {
public:
    platform::Ref<platform::GameObject> Level_18_Girl;
    platform::Ref<platform::GameObject> Before_Girl;
    platform::Ref<platform::GameObject> Line;  // the kite's string as it shows once tied

    static void describe(platform::TypeBuilder<Level_18>& t);
    void applyStartState();
    void onPointerOver() override;

private:
    bool IsLevel_Complete = false;
};

class Level_26 : public LineTraceLevel<Level_26> {
public:
    platform::Ref<platform::GameObject> Bg1;
    platform::Ref<platform::GameObject> Bg2;
    platform::Ref<platform::GameObject> animGirl;

    static void describe(platform::TypeBuilder<Level_26>& t);
    void applyStartState();
    void onPointerOver() override;

private:
    bool isLevelComplete = false;
};

class Level_28 : public LineTraceLevel<Level_28> {
public:
    platform::Ref<platform::GameObject> Before_Girl;
    platform::Ref<platform::GameObject> Level_28_Girl;

    // A stroke must hold more than this many points when it reaches her.
    static constexpr int kShortestStroke = 10;

    static void describe(platform::TypeBuilder<Level_28>& t);
    void applyStartState();
    void onPointerOver() override;

private:
    bool isLevelComplete = false;
};

// No line: the pointer only has to pass over the hidden spot (the box collider on this object).
class Level_16 : public platform::Component {
public:
    platform::Ref<platform::GameObject> Before_BG;
    platform::Ref<platform::GameObject> After_BG;
    platform::Ref<platform::GameObject> L_16_Man;
    platform::Ref<platform::GameObject> L_16_Girl;

    static void describe(platform::TypeBuilder<Level_16>& t);
    void start() override;
    void onPointerOver() override;

private:
    bool isLevelComplete = false;
};

}  // namespace wobble
