// Tap and choice levels on a real engine: right-answer buttons, the dress choice, the
// queue pushed aside, and the spinning CircleScript.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "level_world.h"
#include "levels/tap_levels.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider2d.h"
#include "platform/ui/button.h"

namespace {

using leveltest::animator;
using leveltest::at;
using leveltest::box;
using leveltest::hidden;
using leveltest::json;
using leveltest::node;
using platform::Vec2;
using platform::Vec3;

// Base for the tap-level tests: one engine and one panel serve a whole test, and reload() swaps
// the level under them, so a test can walk through a table of cases without carrying a picture or
// a panel count from one case to the next.
class TapLevel : public leveltest::LevelWorld {
protected:
    // Reads only the animator's enabled switch, not which state is playing. The path must name an
    // object that has an Animator, because the result is dereferenced unchecked.
    bool animated(const std::string& path) const { return component<platform::Animator>(path)->enabled(); }
    // A fresh level in place of the last one, with a fresh panel count.
    void reload(const json& root) {
        // The pointer is null when the last level is already gone, so a test that destroys the
        // level itself must also set `level` to null or it would be destroyed twice here.
        if (level) engine.destroy(level);
        // An open panel is put away and the count zeroed before the new level loads, so each case
        // starts counting from nothing.
        dismissPanel();
        panelShows->shows = 0;
        load(root);
    }
};

// --- right-answer buttons ------------------------------------------------------------------

struct AnswerMember {
    // One row per controller. The paths are looked up from the level root; shownAfter objects must
    // start hidden and animatedAfter animators must start off, while hiddenAfter is checked only
    // after the click and may be empty.
    const char* name;
    json root;
    std::vector<std::string> shownAfter;
    std::vector<std::string> hiddenAfter;
    std::vector<std::string> animatedAfter;  // animators off until the right answer
};

// Level_8, Level_10 and Level_11 take the same two references, so one builder serves all three.
// The controller sits on the root and the button on a child, which is why the button's onClick has
// to name both a target and the method RightButton.
json answerLevel(const char* type) {
    json controller = {{"type", type}, {"Inner", "After"}, {"Outter", "Before"}};
    return node("level", json::array({controller}),
                  json::array({node("Before"), hidden(node("After", json::array({animator(false)}))),
                               node("Right", json::array({{{"type", "Button"},
                                                             {"onClick", json::array({{{"target", "."},
                                                                                       {"method", "RightButton"}}})}}}))}));
}

std::vector<AnswerMember> answerMembers() {
    // Level_13 names three objects of its own instead of a before and an after picture. Torch and
    // Statue are in view from the start, so for them only the animator tells the solved state from
    // the unsolved one; Flag changes in both ways.
    json statue = {{"type", "Level_13"}, {"Fire", "Torch"}, {"Flag", "Flag"}, {"Liberty", "Statue"}};
    json level13 = node(
        "level", json::array({statue}),
        json::array({node("Torch", json::array({animator()})), hidden(node("Flag", json::array({animator()}))),
                     node("Statue", json::array({animator()})),
                     node("Right", json::array({{{"type", "Button"},
                                                   {"onClick", json::array({{{"target", "."}, {"method", "RightButton"}}})}}}))}));
    return {
        {"Level_8", answerLevel("Level_8"), {"After"}, {"Before"}, {"After"}},
        {"Level_10", answerLevel("Level_10"), {"After"}, {"Before"}, {"After"}},
        {"Level_11", answerLevel("Level_11"), {"After"}, {"Before"}, {"After"}},
        {"Level_13", level13, {"Flag"}, {}, {"Torch", "Flag", "Statue"}},
    };
}

// Pins the panel wait at about 1.5 s per press. With clicks at 0 and 0.5 s, there is no panel at
// 1.45 s, one at 1.55 s, and a second at 2.05 s, since the second click's wait ends at 2.0 s. Two
// more seconds show that no further request is pending.
TEST_F(TapLevel, RightAnswerShowsTheAfterPictureAndEveryPressAsksForThePanel) {
    for (const AnswerMember& m : answerMembers()) {
        SCOPED_TRACE(m.name);
        reload(m.root);
        for (const std::string& path : m.animatedAfter) EXPECT_FALSE(animated(path)) << path;
        for (const std::string& path : m.shownAfter) EXPECT_FALSE(shown(path)) << path;

        // The wired button, pressed twice half a second apart.
        auto* right = component<platform::Button>("Right");
        right->click();
        for (const std::string& path : m.shownAfter) EXPECT_TRUE(shown(path)) << path;
        for (const std::string& path : m.hiddenAfter) EXPECT_FALSE(shown(path)) << path;
        for (const std::string& path : m.animatedAfter) EXPECT_TRUE(animated(path)) << path;
        engine.runSeconds(0.5);
        right->click();

        engine.runSeconds(0.95);
        EXPECT_EQ(panelsShown(), 0);
        engine.runSeconds(0.1);
        EXPECT_EQ(panelsShown(), 1);
        // The first panel is put away so that the second request has to bring it up again and can
        // be counted.
        dismissPanel();
        engine.runSeconds(0.5);
        EXPECT_EQ(panelsShown(), 2) << "the second press has its own wait";
        engine.runSeconds(2);
        EXPECT_EQ(panelsShown(), 2);
    }
}

// The shipped answer levels: every wrong answer plays its reaction in the picture and
// solves nothing; the right one asks for the panel.
TEST_F(TapLevel, ShippedWrongAnswersReactAndOnlyTheRightOneSolves) {
    // The button name is completed with "Before/Answers/" when it is looked up, while the reaction
    // is already a full path from the level root.
    struct Wrong {
        const char* button;
        const char* reaction;  // the object whose animation answers it
    };
    struct Shipped {
        const char* file;
        std::vector<Wrong> wrong;
        const char* right;
    } levels[] = {
        {"level08", {{"GlassA", "Before/ClueA"}, {"GlassB", "Before/ClueB"}, {"GlassC", "Before/ClueC"}}, "GlassD"},
        {"level10", {{"Eight", "Before/Dog"}, {"Seventeen", "Before/Dog"}, {"Zero", "Before/Dog"}}, "Nine"},
        {"level11", {{"Penguin", "Penguin"}, {"Dodo", "Dodo"}, {"Chick", "Chick"}}, "Bat"},
        {"level13", {{"NewYork", "Before/Says"}, {"Tokyo", "Before/Says"}, {"London", "Before/Says"}}, "Paris"},
    };
    for (const Shipped& shipped : levels) {
        SCOPED_TRACE(shipped.file);
        // Reads the level from the build's asset folder, so this checks the data that is shipped,
        // not a copy built in the test. If a file cannot be opened, the assert ends the whole test
        // and the later levels are not tried.
        std::ifstream in(std::string(WOBBLE_BUILD_ASSETS) + "/levels/" + shipped.file + ".json");
        ASSERT_TRUE(in) << "no shipped level";
        reload(json::parse(in));
        for (const Wrong& w : shipped.wrong) {
            SCOPED_TRACE(w.button);
            auto* button = component<platform::Button>(std::string("Before/Answers/") + w.button);
            ASSERT_NE(button, nullptr);
            auto* reaction = component<platform::Animator>(w.reaction);
            ASSERT_NE(reaction, nullptr);
            button->click();
            // The states are read one frame after the click, while both short animations are still
            // running: "Poke" on the reaction and "Shake" on the pressed button.
            engine.step();
            EXPECT_EQ(reaction->currentState(), "Poke");
            EXPECT_EQ(component<platform::Animator>(std::string("Before/Answers/") + w.button)->currentState(), "Shake");
            // Two seconds do two jobs. They outlast the 1.5 s panel wait, so a wrong answer that
            // had asked for the panel would be caught, and they let the reaction return to "Idle".
            // That matters where several buttons share one reaction, such as Before/Dog: a
            // leftover "Poke" would satisfy the next check by itself.
            engine.runSeconds(2.0);
            EXPECT_EQ(reaction->currentState(), "Idle") << "the reaction is short";
            EXPECT_EQ(panelsShown(), 0);
        }
        // The right answer is clicked in the same copy of the level, after all the wrong ones, so
        // this also shows that wrong answers do not block the solution.
        component<platform::Button>(std::string("Before/Answers/") + shipped.right)->click();
        engine.runSeconds(1.6);
        EXPECT_EQ(panelsShown(), 1);
    }
}

TEST_F(TapLevel, RemovingTheLevelDuringTheWaitCancelsThePanel) {
    for (const AnswerMember& m : answerMembers()) {
        SCOPED_TRACE(m.name);
        reload(m.root);
        component<platform::Button>("Right")->click();
        // The level goes at 1.0 s, inside the 1.5 s wait; the run then continues to 3.0 s, well
        // past the moment the panel would have come up.
        engine.runSeconds(1.0);
        engine.destroy(level);
        level = nullptr;
        engine.runSeconds(2.0);
        EXPECT_EQ(panelsShown(), 0);
    }
}

// --- Level_3: the dress choice ---------------------------------------------------------------

constexpr Vec2 kPurple{-1.5f, -2.5f}, kPink{0, -2.5f}, kRed{1.5f, -2.5f};

// The box and the tag sit on the option, and the picture is a child without a position of its own.
// The tests follow that child: it rests at the option's place, for example (-1.5, -2.5) for
// purple, and is what the finger carries.
json dressOption(const char* name, const char* tag, Vec2 where) {
    json o = at(node(name, json::array({box({1.0f, 1.0f})}), json::array({node("Image")})), where);
    o["tag"] = tag;
    return o;
}

// The order of AllModel matters: plain is 0, purple 1, pink 2 and red 3, the same order looks()
// reports, so an index given to OnOff can be compared directly. Plain alone is visible at the
// start and the model's animator is off.
json dressLevel() {
    json controller = {{"type", "Level_3"},
                       {"ModelAnimator", "Model"},
                       {"AllModel", {"Model/Plain", "Model/Purple", "Model/Pink", "Model/Red"}}};
    json model = at(node("Model", json::array({animator(false)}),
                           json::array({node("Plain"), hidden(node("Purple")), hidden(node("Pink")),
                                        hidden(node("Red"))})),
                    {0, 1});
    return node("level", json::array({controller}),
                  json::array({model, dressOption("PurpleOption", "PurpleDress", kPurple),
                               dressOption("PinkOption", "PinkDress", kPink), dressOption("RedOption", "RedDress", kRed),
                               at(node("Lamp", json::array({box({0.5f, 0.5f})})), {-1.5f, 2.5f})}));
}

class DressLevel : public TapLevel {
protected:
    std::vector<bool> looks() const {
        std::vector<bool> out;
        for (const char* look : {"Model/Plain", "Model/Purple", "Model/Pink", "Model/Red"}) out.push_back(shown(look));
        return out;
    }
    Vec3 imageAt(const char* option) const { return object(std::string(option) + "/Image")->transform().position(); }
    wobble::Level_3* controller3() const { return level->getComponent<wobble::Level_3>(); }
};

// The press looks downwards from the finger: at (0, 0.5) it still picks the pink dress, whose box
// spans y -3 to -2. At x 2.5 it misses the red box, which ends at x 2. The lamp hangs straight
// above the purple dress, yet pressing it picks nothing.
TEST_F(DressLevel, EachDropShowsTheDressItCameFrom) {
    struct Case {
        const char* name;
        Vec2 pressAt;
        const char* option;  // null: nothing is picked
        std::vector<bool> looksAfter;
        bool completes;
    } cases[] = {
        {"purple", kPurple, "PurpleOption", {false, true, false, false}, false},
        {"pink", kPink, "PinkOption", {false, false, true, false}, false},
        {"above the pink dress", {kPink.x, 0.5f}, "PinkOption", {false, false, true, false}, false},
        {"nothing below", {2.5f, 0}, nullptr, {true, false, false, false}, false},
        {"something that is no dress", {-1.5f, 2.5f}, nullptr, {true, false, false, false}, false},
        {"red", kRed, "RedOption", {false, false, false, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reload(dressLevel());
        // Taken before the press, since the image leaves its place as soon as it is dragged.
        // Without an option the value is a filler that is not compared.
        Vec3 restingAt = c.option ? imageAt(c.option) : Vec3{};
        moveTo(c.pressAt);
        press(c.pressAt);
        EXPECT_EQ(controller3()->isDragging, c.option != nullptr);
        moveTo({0.3f, 0.7f}, 2);
        if (c.option) {
            Vec3 image = imageAt(c.option);
            EXPECT_NEAR(image.x, 0.3f, 1e-4f) << "the image follows the finger";
            EXPECT_NEAR(image.y, 0.7f, 1e-4f);
            EXPECT_EQ(image.z, 0.0f);
            // The finger is already close to the model at (0, 1) here, so this shows that the look
            // changes on release and not on contact.
            EXPECT_EQ(looks(), (std::vector<bool>{true, false, false, false})) << "nothing changes before the drop";
        }
        release();
        EXPECT_EQ(looks(), c.looksAfter);
        EXPECT_FALSE(controller3()->isDragging);
        EXPECT_FALSE(controller3()->DragObj);
        if (c.option) {
            EXPECT_EQ(imageAt(c.option), restingAt) << "back where it was picked up";
        }
        EXPECT_EQ(component<platform::Animator>("Model")->enabled(), c.completes);
        engine.runSeconds(1.6);
        EXPECT_EQ(panelsShown(), c.completes ? 1 : 0);
    }
}

TEST_F(DressLevel, WrongDressesFirstThenRedAndNothingAfter) {
    reload(dressLevel());
    // Press and release without any movement already count as a drop, so each round changes the
    // look; the last one, purple, is what remains.
    for (Vec2 dress : {kPurple, kPink, kPurple}) {
        press(dress);
        release();
    }
    EXPECT_EQ(looks(), (std::vector<bool>{false, true, false, false}));
    press(kRed);
    moveTo({0, 1}, 2);
    release();
    EXPECT_EQ(looks(), (std::vector<bool>{false, false, false, true}));
    EXPECT_FALSE(controller3()->Iswin);

    // Input is off now: the purple dress stays where it hangs and her look stays red.
    Vec3 purpleRest = imageAt("PurpleOption");
    press(kPurple);
    moveTo({0, 0}, 2);
    EXPECT_FALSE(controller3()->isDragging);
    EXPECT_EQ(imageAt("PurpleOption"), purpleRest);
    release();
    EXPECT_EQ(looks(), (std::vector<bool>{false, false, false, true}));
    // Four seconds leave room for a second wait to run out, so a panel asked for by the purple
    // press after the win would be counted.
    engine.runSeconds(4);
    EXPECT_EQ(panelsShown(), 1);
}

TEST_F(DressLevel, OnOffShowsExactlyOneLook) {
    reload(dressLevel());
    // Starts with the look that is already on, then goes through the rest without a reload, so
    // each call must also hide the look of the call before.
    for (int i = 0; i < 4; ++i) {
        controller3()->OnOff(i);
        std::vector<bool> expected(4, false);
        expected[static_cast<size_t>(i)] = true;
        EXPECT_EQ(looks(), expected) << i;
    }
}

// --- Level_15: the queue pushed aside ------------------------------------------------------

json queueLevel(bool thirdGrabbableFromStart = false) {
    json controller = {{"type", "Level_15"}, {"Girl1", "Queue/First"}, {"Girl2", "Queue/Second"},
                       {"Girl3", "Queue/Third"}, {"Girl4", "Friend"},       {"GirlA", "Found"},
                       {"star", "Stars"}};
    // The boxes are 0.8 high and stand 1.5 apart, so a press meets one figure at a time. Only the
    // first collider is on; the third can be switched on from the start to reach the ending
    // without playing the first two.
    json queue = node("Queue", json::array(),
                        json::array({at(node("First", json::array({box({0.8f, 0.8f})})), {0, -1.5f}),
                                     at(node("Second", json::array({box({0.8f, 0.8f}, false)})), {0, 0}),
                                     at(node("Third", json::array({box({0.8f, 0.8f}, thirdGrabbableFromStart)})),
                                        {0, 1.5f})}));
    return node("level", json::array({controller}),
                  json::array({queue, at(node("Friend"), {0, 2.5f}),
                               hidden(node("Found", json::array({animator()}))),
                               hidden(node("Stars", json::array({animator()})))}));
}

class QueueLevel : public TapLevel {
protected:
    float xOf(const char* path) const { return object(path)->transform().position().x; }
};

// Tests the limit itself: a figure exactly at 0.8 or -0.8 stays, and only one past it goes. For
// 0.8 the pointer stands on pixel 500 + 160 = 660, for 0.805 on pixel 661.
TEST_F(QueueLevel, FigureGoesOnlyBeyondPointEight) {
    // 200 pixels a unit, so that the pointer can stand exactly on x = ±0.8.
    engine.camera().screenSize = {1000, 2000};
    struct Case {
        const char* name;
        float x;
        bool out;
    } cases[] = {
        {"right at 0.8", 0.8f, false},
        {"left at -0.8", -0.8f, false},
        {"just beyond on the right", 0.805f, true},
        {"just beyond on the left", -0.805f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reload(queueLevel());
        EXPECT_FALSE(animated("Found"));
        press({0.1f, -1.5f});
        moveTo({c.x * 0.3f, -1.3f});
        EXPECT_NEAR(xOf("Queue/First"), c.x * 0.3f, 1e-5f) << "it follows sideways only";
        EXPECT_FLOAT_EQ(object("Queue/First")->transform().position().y, -1.5f);
        // Stops at nine tenths of the way, 0.72 for the 0.8 case, so the figure is still in view
        // and the single move that follows decides the outcome.
        slideTo({c.x * 0.9f, -1.5f}, 6);
        ASSERT_TRUE(shown("Queue/First"));
        Vec2 pixel{500 + c.x * 200, 1300};
        // Guards the test itself: if the pixel did not map back to exactly this float, the cases
        // at the limit would silently check a neighbouring value.
        ASSERT_EQ(engine.camera().screenToWorld(pixel).x, c.x);
        moveToScreen(pixel);
        EXPECT_EQ(shown("Queue/First"), !c.out);
        if (!c.out) {
            EXPECT_EQ(xOf("Queue/First"), c.x);
        }
        release();
    }
}

TEST_F(QueueLevel, OnePressPushesOneFigureInTurn) {
    reload(queueLevel());
    auto* second = component<platform::BoxCollider2D>("Queue/Second");
    auto* third = component<platform::BoxCollider2D>("Queue/Third");

    // Press on the second figure first: its collider is off, so nothing moves.
    press({0, 0});
    slideTo({0.5f, 0}, 4);
    EXPECT_FLOAT_EQ(xOf("Queue/Second"), 0);
    release();

    press({0, -1.5f});
    slideTo({1.0f, -1.5f});
    EXPECT_FALSE(shown("Queue/First"));
    // Pushing a figure out switches on the collider of the next one only, which is what keeps the
    // queue in order.
    EXPECT_TRUE(second->enabled());
    EXPECT_FALSE(third->enabled());
    // Same press, now over the second figure: disarmed until the next press.
    slideTo({0, 0}, 4);
    slideTo({1.2f, 0});
    EXPECT_TRUE(shown("Queue/Second"));
    EXPECT_FLOAT_EQ(xOf("Queue/Second"), 0);
    release();

    // Disarmed, the press frame itself moves nothing; from the next frame the figure follows.
    moveTo({0.2f, 0});
    press({0.2f, 0});
    EXPECT_FLOAT_EQ(xOf("Queue/Second"), 0);
    // The pointer stays where it is; the call serves to run one more frame, in which the held
    // figure jumps to the finger.
    moveTo({0.2f, 0});
    EXPECT_NEAR(xOf("Queue/Second"), 0.2f, 1e-5f);
    release();
    // A release leaves it armed: now the press frame already takes the figure along.
    moveTo({0.5f, 0});
    press({0.5f, 0});
    EXPECT_NEAR(xOf("Queue/Second"), 0.5f, 1e-5f);
    slideTo({0.9f, 0}, 4);
    EXPECT_FALSE(shown("Queue/Second"));
    release();
    EXPECT_TRUE(third->enabled());

    // Girl4 has no collider and cannot be pushed; she stays in view until the third figure goes
    // and disappears together with it.
    EXPECT_TRUE(shown("Friend"));
    moveTo({0, 1.5f});
    press({0, 1.5f});
    slideTo({-1.0f, 1.5f});
    EXPECT_FALSE(shown("Queue/Third"));
    EXPECT_FALSE(shown("Friend"));
    EXPECT_TRUE(shown("Found"));
    EXPECT_TRUE(shown("Stars"));
    EXPECT_TRUE(animated("Found"));
    EXPECT_TRUE(animated("Stars"));
    release();
    engine.runSeconds(1.6);
    EXPECT_EQ(panelsShown(), 1);
    engine.runSeconds(3);
    EXPECT_EQ(panelsShown(), 1);
}

// The press reaches 2 units to the right to find a figure. From -2.3 it gets to -0.3, inside the
// box that begins at -0.4; from -2.5 it gets only to -0.5 and misses. From 0.5 the box lies behind
// it.
TEST_F(QueueLevel, ReachIsTwoUnitsToTheRight) {
    struct Case {
        const char* name;
        float pressX;  // the first figure's box spans x -0.4..0.4
        bool grabbed;
    } cases[] = {
        {"inside", 0.2f, true},
        {"left within reach", -2.3f, true},
        {"left out of reach", -2.5f, false},
        {"right of it", 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reload(queueLevel());
        press({c.pressX, -1.5f});
        // The small extra move gives a grabbed figure a frame in which to follow. Pressed at 0.2
        // it ends near 0.25, while pressed at -2.3 it lands beyond -0.8 and is hidden, so either
        // sign counts as moved.
        moveTo({c.pressX + 0.05f, -1.5f});
        // Left of -0.8 a grabbed figure is pushed out at once.
        bool moved = !shown("Queue/First") || xOf("Queue/First") != 0.0f;
        EXPECT_EQ(moved, c.grabbed);
        release();
    }
}

// The ending hangs on the third figure alone; the first two are not asked whether they have gone.
TEST_F(QueueLevel, CompletesOnceTheThirdIsGoneWhoeverIsLeft) {
    reload(queueLevel(true));
    moveTo({0, 1.5f});
    press({0, 1.5f});
    slideTo({1.5f, 1.5f});
    EXPECT_TRUE(shown("Queue/First"));
    EXPECT_TRUE(shown("Queue/Second"));
    EXPECT_FALSE(shown("Queue/Third"));
    EXPECT_TRUE(shown("Found"));
    engine.runSeconds(1.6);
    EXPECT_EQ(panelsShown(), 1);
}

// --- CircleScript ------------------------------------------------------------------------------

TEST_F(TapLevel, CircleScriptTurnsBySpeedPerSecond) {
    // Each case gives the speed in degrees per second, the starting tilt and the angle after one
    // second: a tilt of 30 at speed 45 ends at 75. Speed 0 must leave the tilt alone.
    struct Case {
        float speed, tilt;
        float afterOneSecond;
    } cases[] = {{90, 0, 90}, {-90, 0, -90}, {45, 30, 75}, {0, 10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        json wheel = node("Wheel", json::array({{{"type", "CircleScript"}, {"speed", c.speed}}}));
        wheel["rotation"] = c.tilt;
        reload(node("level", json::array(), json::array({wheel})));
        platform::Transform& turned = object("Wheel")->transform();
        // The engine advances in whole frames, so the time that really passed is measured and the
        // exact expectation is built from it, not from the nominal second.
        double started = engine.time();
        float before = turned.eulerAngles().z;
        engine.runSeconds(1.0);
        float elapsed = static_cast<float>(engine.time() - started);
        float expected = before + c.speed * elapsed;
        // The angle is compared unwrapped: after a second at speed -90 it must read about -90, not
        // 270.
        EXPECT_NEAR(turned.eulerAngles().z, expected, 1e-3f);
        // The round figure is allowed one frame of drift at 60 frames a second, which is 1.5
        // degrees at speed 90; at speed 0 only the rounding margin is left.
        EXPECT_NEAR(turned.eulerAngles().z, c.afterOneSecond, std::fabs(c.speed) / 60.0f + 1e-3f);
        EXPECT_EQ(turned.eulerAngles().x, 0.0f);
        EXPECT_EQ(turned.eulerAngles().y, 0.0f);
    }
}

}  // namespace
