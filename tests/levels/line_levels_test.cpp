// Line-trace levels on a real engine: the stroke's point rules, what each member switches
// at set-up and at completion, Level_28's long stroke and Level_16's hidden spot.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "level_world.h"
#include "levels/line_levels.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/physics/collider2d.h"
#include "platform/render/line_renderer.h"

namespace {

using leveltest::animator;
using leveltest::at;
using leveltest::box;
using leveltest::hidden;
using leveltest::json;
using leveltest::node;
using platform::GameObject;
using platform::LineRenderer;
using platform::Vec2;
using platform::Vec3;

// Plays line-drawing level controllers through pointer input on a small generated tree and checks
// three results: the points held by the stroke's LineRenderer, the picture objects or animators
// switched on and off, and how often the complete panel was shown. A test loads a level first,
// since path lookups go through the loaded tree, then presses, moves and releases, with the engine
// stepping after each input. Points have to be read before a release, which empties the stroke.
// The last test takes its levels and strokes from the shipped JSON files instead.
constexpr Vec2 kTarget{0.5f, 1.0f};

// A level with a stroke, the target carrying `controller` (plus line and distance), and
// the given picture objects.
json lineLevel(json controller, float distance, const json& picture) {
    // `controller` is a copy, so these keys never reach the caller's JSON. Keys are
    // case-sensitive: Level_18 carries its own "Line" beside this "line".
    controller["line"] = "Stroke";
    controller["distance"] = distance;
    // Order matters here: the target is child 1, and the Level_28 test moves it by that index. Its
    // 0.6 box reaches 0.3 to each side, so around kTarget it spans x 0.2..0.8 and y 0.7..1.3.
    json children = json::array(
        {node("Stroke", json::array({{{"type", "LineRenderer"}, {"startWidth", 0.3}, {"endWidth", 0.2}}})),
         at(node("Target", json::array({controller, box({0.6f, 0.6f})})), kTarget)});
    for (const json& o : picture) children.push_back(o);
    return node("level", json::array(), children);
}

json level17(float distance = 0.5f) {
    return lineLevel({{"type", "Level_17"}, {"Level_17_Man", "Man"}, {"Level_17_Girl", "Girl"}}, distance,
                     json::array({node("Man", json::array({animator()})), node("Girl", json::array({animator()}))}));
}

class LineLevel : public leveltest::LevelWorld {
protected:
    // Looked up anew on each call because some tests replace `level` in a loop; a stored pointer
    // would belong to the previous tree.
    LineRenderer* stroke() const { return component<LineRenderer>("Stroke"); }
    int points() const { return stroke()->positionCount(); }
    Vec3 point(int i) const { return stroke()->position(i); }
};

// The template gives the stroke widths of 0.3 and 0.2, so reading 0.05 at both ends shows that
// set-up wrote them.
TEST_F(LineLevel, SetUpHoldsOnePointAtTheTargetAndThinWidths) {
    load(level17());
    ASSERT_EQ(points(), 1);
    EXPECT_EQ(point(0), Vec3(kTarget));
    EXPECT_FLOAT_EQ(stroke()->startWidth, 0.05f);
    EXPECT_FLOAT_EQ(stroke()->endWidth, 0.05f);
    EXPECT_FLOAT_EQ(wobble::Level_17::width, 0.05f);
}

TEST_F(LineLevel, PointsComeOnlyStrictlyFartherThanTheDistance) {
    load(level17(0.5f));
    // The set-up point at (0.5, 1) is about 3.35 away, well over 0.5, so the press itself is
    // accepted as a point.
    press({-1, -2});
    ASSERT_EQ(points(), 1) << "the first point takes the set-up point's place";
    EXPECT_EQ(point(0), Vec3(-1, -2, 0));

    moveTo({-0.5f, -2}, 3);  // exactly 0.5 away
    EXPECT_EQ(points(), 1);
    moveTo({-1, -1.5f}, 3);  // exactly 0.5 away in y
    EXPECT_EQ(points(), 1);
    // Measured from (-1, -2), still the last accepted point after the two refused moves: 0.51 is
    // more than 0.5.
    moveTo({-0.49f, -2});    // just beyond
    ASSERT_EQ(points(), 2);
    EXPECT_FLOAT_EQ(point(1).x, -0.49f);
    EXPECT_EQ(point(1).z, 0.0f);

    // The spacing is measured from the last accepted point, not from the pointer's last frame.
    moveTo({-0.2f, -2});
    // 0.49 from the accepted point at x -0.49, so still too near.
    moveTo({0.0f, -2});
    EXPECT_EQ(points(), 2);
    // The pointer moves only 0.02 in this frame, but it is now 0.51 from the last accepted point,
    // so a third point is added.
    moveTo({0.02f, -2});
    EXPECT_EQ(points(), 3);

    moveTo({0.02f, -2}, 5);  // standing still
    EXPECT_EQ(points(), 3);
}

TEST_F(LineLevel, ZeroDistanceTakesEveryMoveAndNoStandingStill) {
    load(level17(0.0f));
    press({-1, -2});
    // Six moves of 0.01 plus the point from the press make the seven expected below.
    for (int i = 1; i <= 6; ++i) moveTo({-1 + 0.01f * static_cast<float>(i), -2});
    EXPECT_EQ(points(), 7);
    moveTo({-0.94f, -2}, 4);
    EXPECT_EQ(points(), 7) << "a distance of 0 is not greater than 0";
}

TEST_F(LineLevel, ReleaseClearsTheStrokeAndTheNextStartsEmpty) {
    load(level17(0.5f));
    press({-2, -2});
    // Steps of 0.6 exceed the distance of 0.5, so each move adds one point to the one from the
    // press: four in all.
    for (float x : {-1.4f, -0.8f, -0.2f}) moveTo({x, -2});
    ASSERT_EQ(points(), 4);
    release();
    EXPECT_EQ(points(), 0);
    moveTo({-2, 2}, 3);  // moving without a press draws nothing
    EXPECT_EQ(points(), 0);

    press({-2, 2});
    ASSERT_EQ(points(), 1) << "appended to the empty line";
    EXPECT_EQ(point(0), Vec3(-2, 2, 0));
    for (float x : {-1.4f, -0.8f}) moveTo({x, 2});
    EXPECT_EQ(points(), 3);
    EXPECT_EQ(point(2), Vec3(-0.8f, 2, 0));
}

TEST_F(LineLevel, PressCloseToTheTargetKeepsTheSetUpPoint) {
    load(level17(0.5f));
    // The press is only 0.3 from the set-up point, under the 0.5 needed, so it is refused like any
    // other near point.
    press({kTarget.x + 0.3f, kTarget.y});  // within `distance` of the marker
    EXPECT_EQ(points(), 1);
    EXPECT_EQ(point(0), Vec3(kTarget));
    // The set-up point gives way to the first accepted point, not to the press as such: this move
    // is 1.0 away, replaces it, and the count stays at 1.
    moveTo({kTarget.x + 1.0f, kTarget.y});
    ASSERT_EQ(points(), 1);
    EXPECT_FLOAT_EQ(point(0).x, kTarget.x + 1.0f);
}

// What each member switches; the objects start the other way round in the template, so
// the set-up is seen doing its work.
struct Switch {
    std::string path;
    // States expected after the level's first frame and after the target is reached; pictureFor()
    // derives the template's opposite state from `atStart`.
    bool atStart, atCompletion;
    bool animator = false;  // the Animator on the object, not the object itself
};

// One table row per controller. The object names in `controller` and the paths in `switches` must
// agree, because pictureFor() creates objects only from `switches`.
struct Member {
    const char* name;
    json controller;
    std::vector<Switch> switches;
    bool completesOnTouch;  // a finger put straight on the target
};

json pictureFor(const Member& m) {
    json picture = json::array();
    for (const Switch& s : m.switches) {
        // For an animator the component's enabled flag is inverted and the object stays active.
        // Man, with `atStart` false, is therefore built with its Animator enabled, and set-up has
        // to disable it.
        json o = node(s.path, s.animator ? json::array({animator(!s.atStart)}) : json::array());
        // An object expected on at the start is built inactive; one expected off is left active.
        // Waiting is hidden in the template, for example, while Together is not.
        if (!s.animator && s.atStart) o = hidden(o);
        picture.push_back(o);
    }
    return picture;
}

std::vector<Member> members() {
    return {
        {"Level_17",
         {{"type", "Level_17"}, {"Level_17_Man", "Man"}, {"Level_17_Girl", "Girl"}},
         {{"Man", false, true, true}, {"Girl", false, true, true}},
         true},
        {"Level_18",
         {{"type", "Level_18"}, {"Level_18_Girl", "After"}, {"Before_Girl", "Before"}, {"Line", "String"}},
         {{"After", false, true}, {"Before", true, false}, {"String", false, true}},
         true},
        {"Level_26",
         {{"type", "Level_26"}, {"Bg1", "Dusk"}, {"Bg2", "Lit"}, {"animGirl", "Home"}},
         {{"Dusk", true, false}, {"Lit", false, true}, {"Home", false, true}},
         true},
        {"Level_28",
         {{"type", "Level_28"}, {"Before_Girl", "Waiting"}, {"Level_28_Girl", "Together"}},
         {{"Waiting", true, false}, {"Together", false, true}},
         false},
    };
}

TEST_F(LineLevel, MembersSwitchTheirPictureAtSetUpAndCompletion) {
    for (const Member& m : members()) {
        SCOPED_TRACE(m.name);
        // All rows share one engine, so the previous tree goes first. On the first pass `level` is
        // still null.
        if (level) engine.destroy(level);
        // The counter rises in onEnable, so the panel has to be inactive again before another
        // showing can count.
        dismissPanel();
        panelShows->shows = 0;
        load(lineLevel(m.controller, 0.1f, pictureFor(m)));
        auto check = [&](bool completed) {
            for (const Switch& s : m.switches) {
                SCOPED_TRACE(s.path);
                bool expected = completed ? s.atCompletion : s.atStart;
                if (s.animator) EXPECT_EQ(component<platform::Animator>(s.path)->enabled(), expected);
                else EXPECT_EQ(shown(s.path), expected);
            }
        };
        check(false);
        EXPECT_EQ(points(), 1);

        // A mouse only passing over the target, nothing pressed, is no finger.
        moveTo(kTarget, 3);
        check(false);
        // Takes the pointer off the target first, so that the press below is what brings it back
        // there.
        moveTo({-2, -3});
        press(kTarget);
        moveTo(kTarget, 2);
        // Level_28 must still be in its starting state here, since a touch on the target does not
        // make a long stroke.
        check(m.completesOnTouch);
        release();
        if (m.completesOnTouch) {
            // Brackets the delay between completion and panel: nothing after 1.4 seconds, shown
            // once 0.2 more have passed. The finger is already up, so the wait does not depend on
            // holding.
            engine.runSeconds(1.4);
            EXPECT_EQ(panelsShown(), 0);
            engine.runSeconds(0.2);
            EXPECT_EQ(panelsShown(), 1);
        }

        // One long stroke that arrives on the target does it for every member.
        press({-2, -3});
        // The way from (-2, -3) to the target is about 4.7 long, so each of the 20 steps covers
        // about 0.24, above the distance of 0.1. That gives Level_28 far more than eleven points
        // on arrival.
        for (int i = 1; i <= 20; ++i) {
            float u = static_cast<float>(i) / 20.0f;
            moveTo({-2 + (kTarget.x + 2) * u, -3 + (kTarget.y + 3) * u});
        }
        moveTo(kTarget, 2);
        check(true);
        release();
        // The other members had their delay measured after the touch; Level_28 completes only with
        // this stroke.
        if (!m.completesOnTouch) {
            engine.runSeconds(1.4);
            EXPECT_EQ(panelsShown(), 0);
            engine.runSeconds(0.2);
            EXPECT_EQ(panelsShown(), 1);
        }
        engine.runSeconds(3);
        EXPECT_EQ(panelsShown(), 1) << "completes once";
    }
}

TEST_F(LineLevel, LongStrokeNeedsElevenPointsOnArrival) {
    struct Case {
        const char* name;
        float startX;  // points every 0.25 to the right; the target spans x -0.3..0.3
        bool liftOnce;
        bool completes;
    } cases[] = {
        {"ten points on arrival", -2.5f, false, false},
        {"eleven points on arrival", -2.75f, false, true},
        {"long but lifted on the way", -4.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (level) engine.destroy(level);
        dismissPanel();
        panelShows->shows = 0;
        json controller = {{"type", "Level_28"}, {"Before_Girl", "Waiting"}, {"Level_28_Girl", "Together"}};
        // The spacing of 0.2 is below the 0.25 step used below, so every move adds exactly one
        // point.
        json root = lineLevel(controller, 0.2f, json::array({node("Waiting"), hidden(node("Together"))}));
        // Child 1 is the target, as lineLevel() orders them; at the origin its box spans the
        // -0.3..0.3 that the start positions are reckoned from.
        root["children"][1]["position"] = {0, 0};
        load(root);

        moveTo({c.startX, 0});
        press({c.startX, 0});
        float x = c.startX;
        int moves = 0;
        // The first x inside the box is -0.25. From -2.5 that takes 9 moves, so 10 points with the
        // press; from -2.75 it takes 10 moves, so 11 points.
        while (x < -0.3f) {
            x += 0.25f;
            // The sixth move from -4 reaches -2.5, where the new press starts the count again. Ten
            // points remain on arrival, as in the first case, although the whole way was longer.
            if (c.liftOnce && ++moves == 6) {
                release();
                press({x, 0});
                continue;
            }
            moveTo({x, 0});
        }
        // Resting adds no points, so a stroke that is too short cannot complete by waiting on the
        // target.
        moveTo({x, 0}, 4);  // resting on her, still held
        EXPECT_EQ(shown("Together"), c.completes);
        EXPECT_EQ(shown("Waiting"), !c.completes);
        if (!c.completes) {
            // Read while the pointer is still down; after the release the count would be 0 and the
            // comparison would tell nothing.
            EXPECT_LE(points(), wobble::Level_28::kShortestStroke);
        }
        release();
        moveTo({x, 0}, 3);  // hovering after the release never counts
        EXPECT_EQ(shown("Together"), c.completes);
        engine.runSeconds(1.6);
        EXPECT_EQ(panelsShown(), c.completes ? 1 : 0);
    }
}

TEST_F(LineLevel, HiddenSpotCompletesOnceAndSwitchesItselfOff) {
    json spot = {{"type", "Level_16"},
                 {"Before_BG", "Dark"},
                 {"After_BG", "Bright"},
                 {"L_16_Man", "Man"},
                 {"L_16_Girl", "Girl"}};
    // Each object starts in the opposite state to the one checked after loading, so set-up has to
    // switch all four.
    load(node("level", json::array(),
                json::array({hidden(node("Dark")), node("Bright"), node("Man"), node("Girl"),
                             at(node("Switch", json::array({spot, box({0.4f, 0.4f})})), {1.5f, 0.5f})})));
    EXPECT_TRUE(shown("Dark"));
    for (const char* path : {"Bright", "Man", "Girl"}) EXPECT_FALSE(shown(path)) << path;

    moveTo({1.4f, 0.4f}, 3);  // a hovering mouse finds nothing
    EXPECT_TRUE(shown("Dark"));
    // The press lands outside the box, which spans x 1.3..1.7 and y 0.3..0.7; dragging the held
    // pointer into it is enough to find the spot.
    press({-1, -1});
    moveTo({1.4f, 0.4f});
    EXPECT_FALSE(shown("Dark"));
    for (const char* path : {"Bright", "Man", "Girl"}) EXPECT_TRUE(shown(path)) << path;
    auto* collider = component<platform::BoxCollider2D>("Switch");
    EXPECT_FALSE(collider->enabled());

    // Wandering off and back, pressing on it: nothing starts again.
    for (int round = 0; round < 3; ++round) {
        moveTo({-1, -1}, 2);
        moveTo({1.5f, 0.5f}, 2);
        release();
        press({1.5f, 0.5f});
    }
    release();
    engine.runSeconds(4);
    EXPECT_EQ(panelsShown(), 1);
}

TEST_F(LineLevel, RemovingTheLevelDuringTheWaitCancelsThePanel) {
    load(level17());
    press(kTarget);
    moveTo(kTarget, 2);
    // Makes sure completion has begun; without it, a panel count of 0 at the end would prove
    // nothing.
    ASSERT_TRUE(component<platform::Animator>("Girl")->enabled());
    // One second is inside the delay, which ends between 1.4 and 1.6 seconds, so the level goes
    // while the panel is still due. The panel is not part of the level tree and its counter can
    // still be read afterwards.
    engine.runSeconds(1.0);
    engine.destroy(level);
    engine.runSeconds(2.0);
    EXPECT_EQ(panelsShown(), 0);
}

// The shipped draw levels, played as their solutions play them: the first line goes the
// wrong way (the way a player tries first), which fades, answers back and solves nothing;
// the last goes the right way and solves.
TEST_F(LineLevel, ShippedDrawLevelsAnswerTheWrongWayAndSolveOnlyTheRightOne) {
    struct Shipped {
        const char* file;
        const char* wrongEnd;  // the object with the WrongLineReaction
    } levels[] = {
        {"level17", "LongWayEnd"},
        {"level18", "GirlSpot"},
        {"level26", "Ravine"},
        {"level28", "Swim"},
    };
    // Added once, before the loop, because the fixture itself sets up only physics.
    engine.addSystem<platform::TweenSystem>();  // the reactions pop in
    for (const Shipped& shipped : levels) {
        SCOPED_TRACE(shipped.file);
        std::ifstream in(std::string(WOBBLE_BUILD_ASSETS) + "/levels/" + shipped.file + ".json");
        ASSERT_TRUE(in) << "no shipped level";
        const json root = json::parse(in);
        if (level) engine.destroy(level);
        dismissPanel();
        panelShows->shows = 0;
        load(root);
        auto* wrong = component<wobble::WrongLineReaction>(shipped.wrongEnd);
        ASSERT_NE(wrong, nullptr);
        GameObject* reaction = wrong->Reaction.get();
        ASSERT_NE(reaction, nullptr);

        // Only solution steps with a "path" are strokes; other steps are skipped. The first and
        // last strokes are drawn and those between are not.
        std::vector<json> strokes;
        for (const json& step : root.at("solution"))
            if (step.contains("path")) strokes.push_back(step.at("path"));
        ASSERT_GE(strokes.size(), 2u) << "a wrong way first, then the right one";
        // A stroke point is either an [x, y] pair in world units or the name of an object, whose
        // position is read at the moment of the call. An unknown name records a failure and yields
        // the origin, so the test goes on instead of dereferencing null.
        auto pointOf = [&](const json& p) -> Vec2 {
            if (p.is_array()) return {p[0].get<float>(), p[1].get<float>()};
            GameObject* o = object(p.get<std::string>());
            EXPECT_NE(o, nullptr) << p;
            return o ? Vec2{o->transform().position().x, o->transform().position().y} : Vec2{};
        };
        auto draw = [&](const json& stroke) {
            moveTo(pointOf(stroke.front()));
            press(pointOf(stroke.front()));
            // slideTo() spreads each segment over ten frames, starting from where the pointer is,
            // so the stroke passes over what lies between the points instead of jumping across it.
            for (size_t i = 1; i < stroke.size(); ++i) slideTo(pointOf(stroke[i]));
            moveTo(pointOf(stroke.back()), 3);
            release();
        };

        draw(strokes.front());
        EXPECT_TRUE(reaction->activeSelf()) << "the wrong way answers back";
        // Two seconds also outlast the completion delay, so a panel wrongly started by the first
        // stroke would have been counted by the check below.
        engine.runSeconds(2.0);
        EXPECT_FALSE(reaction->activeSelf()) << "for a moment only";
        EXPECT_EQ(panelsShown(), 0);

        draw(strokes.back());
        engine.runSeconds(1.6);
        EXPECT_EQ(panelsShown(), 1);
        EXPECT_FALSE(reaction->activeSelf());
    }
}

}  // namespace
