// Tweens on the fixed clock: exact landing, punches that come home, moves in world and
// local space, objects destroyed mid-tween, replacement per channel, loops, delays,
// pooled slots, and TweenOnEnable from data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fake_drawable.h"
#include "platform/anim/tween.h"
#include "platform/anim/tween_on_enable.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/template_text.h"

using namespace platform;
using testsupport::templateFromText;

namespace {

// Gives each test an engine with a tween system and a box at scale 1. The system has to be added
// before a tween starts, since without one a tween jumps straight to its end.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        tweens = &engine.addSystem<TweenSystem>();
        box = engine.createObject("Box");
    }
    Vec3 scale() const { return box->transform().localScale(); }

    Engine engine;
    TweenSystem* tweens = nullptr;
    GameObject* box = nullptr;
};

TEST_F(TweenTest, ScaleToLandsExactlyAtItsDuration) {
    int completed = 0;
    TweenId id = tween::scaleTo(*box, {2, 3, 1}, 0.5f, Ease::Linear, {.onComplete = [&] { ++completed; }});
    EXPECT_TRUE(tween::isRunning(engine, id));
    // Half of 30 frames: x is half way from 1 to 2, y half way from 1 to 3.
    engine.runFrames(15);
    EXPECT_NEAR(scale().x, 1.5f, 1e-3);
    EXPECT_NEAR(scale().y, 2.0f, 1e-3);
    // Frame 29 must still fall short, so that landing on frame 30 is shown to be neither early nor
    // late.
    engine.runFrames(14);
    EXPECT_NE(scale(), Vec3(2, 3, 1));
    EXPECT_EQ(completed, 0);
    engine.runFrames(1);
    EXPECT_EQ(scale(), Vec3(2, 3, 1)) << "exactly on the target after 30 frames";
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween::isRunning(engine, id));
    engine.runFrames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens->runningCount(), 0u);
}

TEST_F(TweenTest, PunchScaleBouncesAndReturnsToTheStartScale) {
    box->transform().setLocalScale({2, 2, 1});
    tween::punchScale(*box, {-0.3f, -0.3f, -0.3f}, 0.7f);
    float smallest = 2, largest = 2;
    // Stops one frame before the end and looks at every frame, since the extremes of the bounce
    // lie somewhere in between.
    for (int i = 0; i < 41; ++i) {
        engine.step();
        smallest = std::min(smallest, scale().x);
        largest = std::max(largest, scale().x);
    }
    EXPECT_LT(smallest, 1.9f) << "shrinks first";
    EXPECT_GT(largest, 2.0f) << "and springs back past its size";
    engine.step();  // 42 frames = 0.7 s
    EXPECT_EQ(scale(), Vec3(2, 2, 1));
    EXPECT_EQ(tweens->runningCount(), 0u);
}

TEST_F(TweenTest, RepeatedPunchesNeverDrift) {
    // A button pressed again while it still bounces.
    for (int press = 0; press < 5; ++press) {
        tween::punchScale(*box, {-0.3f, -0.3f, -0.3f}, 0.7f);
        // The gaps grow from 4 to 8 frames, far below the 42 a punch lasts, so each new punch
        // interrupts the last. If it took the half-bounced scale as its start, the box would not
        // end on exactly 1.
        engine.runFrames(4 + press);
    }
    engine.runFrames(42);
    EXPECT_EQ(scale(), Vec3(1, 1, 1));
}

// The parent sits at x = 10, so the world target (12, 1) is (2, 1) in local space, while a local
// target is reached as given. The second case starts from where the first one left the child.
TEST_F(TweenTest, MoveToInWorldAndLocalSpace) {
    GameObject* parent = engine.createObject("Parent");
    parent->transform().setLocalPosition({10, 0});
    GameObject* child = engine.createObject("Child", parent);
    struct Case {
        bool local;
        Vec3 to;
        Vec3 expectedLocal;
    } cases[] = {{false, {12, 1, 0}, {2, 1, 0}}, {true, {-1, 4, 0}, {-1, 4, 0}}};
    for (const auto& c : cases) {
        tween::moveTo(*child, c.to, 0.25f, Ease::Smooth, c.local);
        // The move takes 15 frames: after 7 it must still be under way, after 8 more it must have
        // arrived.
        engine.runFrames(7);
        EXPECT_NE(child->transform().localPosition(), c.expectedLocal);
        engine.runFrames(8);
        EXPECT_NEAR(child->transform().localPosition().x, c.expectedLocal.x, 1e-5) << "local " << c.local;
        EXPECT_NEAR(child->transform().localPosition().y, c.expectedLocal.y, 1e-5) << "local " << c.local;
    }
}

TEST_F(TweenTest, TweenEndsWithItsDestroyedObject) {
    int completed = 0;
    tween::scaleTo(*box, {3, 3, 1}, 0.5f, Ease::Smooth, {.onComplete = [&] { ++completed; }});
    tween::moveTo(*box, {1, 1, 0}, 0.5f);
    engine.runFrames(5);
    // Both tweens are 5 frames into their 30. The 40 frames after this would be enough to finish
    // them, so a callback count of 0 shows that they were dropped. The box pointer must not be
    // used from here on.
    engine.destroy(box);
    engine.runFrames(40);
    EXPECT_EQ(tweens->runningCount(), 0u);
    EXPECT_EQ(completed, 0);
}

// A tween occupies one channel of its object, such as scale or position, and a new one on that
// channel ends the old without calling its onComplete.
TEST_F(TweenTest, NewTweenOfTheSameKindReplacesTheOld) {
    int firstDone = 0, moveDone = 0;
    tween::scaleTo(*box, {3, 3, 1}, 0.5f, Ease::Smooth, {.onComplete = [&] { ++firstDone; }});
    tween::moveTo(*box, {2, 0, 0}, 0.5f, Ease::Linear, false, {.onComplete = [&] { ++moveDone; }});
    engine.runFrames(10);
    tween::punchScale(*box, {0.5f, 0.5f, 0}, 0.5f);  // the scale channel changes hands
    // The move and the punch remain; the first scale tween is already gone.
    EXPECT_EQ(tweens->runningCount(), 2u);
    // 10 + 20 frames are the 0.5 s of the move, which finishes undisturbed by the change on the
    // scale channel.
    engine.runFrames(20);
    EXPECT_EQ(moveDone, 1) << "a different channel keeps running";
    EXPECT_EQ(box->transform().localPosition(), Vec3(2, 0, 0));
    engine.runFrames(20);
    EXPECT_EQ(firstDone, 0) << "a replaced tween does not complete";
    EXPECT_LT(scale().x, 3.0f);

    tween::scaleTo(*box, {2, 2, 1}, 1.0f);
    tween::fadeTo(*box, 0.0f, 1.0f);
    // The result is the number of tweens stopped. The fade counts as well, although this box has
    // no tintable component.
    EXPECT_EQ(tween::stopAll(*box), 2);
    EXPECT_EQ(tweens->runningCount(), 0u);
}

TEST_F(TweenTest, DelayAndPingPongLoops) {
    int completed = 0;
    TweenOptions options;
    options.delay = 0.25f;
    options.loop = TweenLoop::PingPong;
    // Each direction counts as one loop, so 2 means there and back. With the delay that makes 15 +
    // 30 + 30 = 75 frames, and onComplete fires once, at the very end.
    options.loops = 2;
    options.onComplete = [&] { ++completed; };
    tween::scaleTo(*box, {2, 2, 1}, 0.5f, Ease::Linear, std::move(options));
    engine.runFrames(15);
    EXPECT_EQ(scale(), Vec3(1, 1, 1)) << "waits out the delay";
    engine.runFrames(30);
    EXPECT_NEAR(scale().x, 2.0f, 1e-3) << "there";
    engine.runFrames(15);
    EXPECT_NEAR(scale().x, 1.5f, 1e-3) << "and half way back";
    engine.runFrames(15);
    EXPECT_EQ(scale(), Vec3(1, 1, 1));
    EXPECT_EQ(completed, 1);
}

// The callback starts a tween on the same channel as the one just finishing, so the system must
// cope with a new tween being added while it completes another.
TEST_F(TweenTest, OnCompleteMayChainAndSlotsArePooled) {
    tween::scaleTo(*box, {2, 2, 1}, 0.25f, Ease::Linear, {.onComplete = [this] {
                       tween::scaleTo(*box, {4, 4, 1}, 0.25f, Ease::Linear);
                   }});
    engine.runFrames(15);
    EXPECT_EQ(scale(), Vec3(2, 2, 1)) << "the chained tween starts on the next frame";
    engine.runFrames(15);
    EXPECT_EQ(scale(), Vec3(4, 4, 1));
    // Taken after two tweens have come and gone. The ten below run one after another, 6 frames
    // each, so they never need more slots than that.
    const size_t pool = tweens->poolSize();
    for (int i = 0; i < 10; ++i) {
        tween::rotateTo(*box, 90.0f * (i + 1), 0.1f);
        engine.runFrames(6);
    }
    // The angle is kept as written, not wrapped at 360 degrees.
    EXPECT_FLOAT_EQ(box->transform().localRotationZ(), 900);
    EXPECT_EQ(tweens->poolSize(), pool) << "finished slots are reused";
}

TEST_F(TweenTest, FadeDrivesTintables) {
    auto* drawn = box->addComponent<FakeDrawable>();
    drawn->tint = {0.2f, 0.4f, 0.6f, 1.0f};
    tween::fadeTo(*box, 0.0f, 0.5f, Ease::Linear);
    engine.runFrames(15);
    EXPECT_NEAR(drawn->tint.a, 0.5f, 1e-3);
    engine.runFrames(15);
    // Only alpha has changed; the colour channels must compare exactly equal to what was set.
    EXPECT_EQ(drawn->tint, Color(0.2f, 0.4f, 0.6f, 0.0f));
}

// With no tween system in the engine, the call itself sets the final scale and runs onComplete
// before it returns, and there is no running tween for an id to name. No frame is run here.
TEST(TweenWithoutSystem, JumpsToTheEnd) {
    Engine engine;
    GameObject* box = engine.createObject("Box");
    bool done = false;
    EXPECT_EQ(tween::scaleTo(*box, {2, 2, 1}, 1.0f, Ease::Smooth, {.onComplete = [&] { done = true; }}), kNoTween);
    EXPECT_EQ(box->transform().localScale(), Vec3(2, 2, 1));
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, TweenOnEnablePulsesFromDataAndRestartsOnEachEnable) {
    GameObject* button = engine.instantiateOrThrow(templateFromText(R"({
        "name": "Play", "scale": 2,
        "components": [{"type": "TweenOnEnable", "kind": "pulse", "to": [3, 3, 1], "seconds": 0.5, "ease": "linear"}]
    })"));
    // The seconds field covers one direction: 2 to 3 in 30 frames, then 30 frames back.
    auto s = [&] { return button->transform().localScale().x; };
    engine.runFrames(30);
    EXPECT_NEAR(s(), 3.0f, 1e-3);
    engine.runFrames(30);
    EXPECT_NEAR(s(), 2.0f, 1e-3);
    // 45 frames into the second pulse: 30 up to 3 and 15 on the way down, hence 2.5.
    engine.runFrames(45);
    EXPECT_NEAR(s(), 2.5f, 1e-3) << "pulses forever";

    // Deactivated half way through a pulse, which must end the tween. The next enable has to
    // return to the stored rest scale of 2 at once; starting from the 2.5 left behind would shift
    // all later pulses.
    button->setActive(false);
    EXPECT_EQ(tweens->runningCount(), 0u);
    button->setActive(true);
    EXPECT_FLOAT_EQ(s(), 2.0f) << "back on its rest scale";
    engine.runFrames(15);
    EXPECT_NEAR(s(), 2.5f, 1e-3);
}

TEST_F(TweenTest, TweenOnEnableKindsFromData) {
    GameObject* root = engine.instantiateOrThrow(templateFromText(R"({
        "name": "Win", "children": [
            {"name": "Star", "position": [1, 1],
             "components": [{"type": "TweenOnEnable", "kind": "moveTo", "to": [1, 3], "seconds": 0.5, "delay": 0.25}]},
            {"name": "Badge", "components": [{"type": "TweenOnEnable", "kind": "punchScale", "to": [0.4, 0.4, 0],
                                              "seconds": 0.5}]},
            {"name": "Box", "scale": 0, "components": [{"type": "TweenOnEnable", "kind": "scaleTo", "to": [1, 1, 1],
                                                         "seconds": 1}]}]
    })"));
    engine.runFrames(15);
    EXPECT_EQ(root->find("Star")->transform().localPosition(), Vec3(1, 1, 0)) << "still waiting";
    // 60 frames in all cover the longest of the three, Box with its 1 s. Star needs 0.25 + 0.5 s.
    // For Badge the to field is the size of the punch and not a target, so it ends back on 1.
    engine.runFrames(45);
    EXPECT_EQ(root->find("Star")->transform().localPosition(), Vec3(1, 3, 0));
    EXPECT_EQ(root->find("Badge")->transform().localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(root->find("Box")->transform().localScale(), Vec3(1, 1, 1));
}

TEST(TweenOnEnableData, BadKindNamesTheField) {
    Engine engine;
    auto copy = engine.instantiateChecked(
        templateFromText(R"({"name": "B", "components": [{"type": "TweenOnEnable", "kind": "wobble"}]})"));
    // Without this the next line would read an error from a successful result.
    ASSERT_FALSE(copy);
    const std::string& error = copy.error().message;
    EXPECT_NE(error.find("field 'TweenOnEnable.kind': unknown tween kind 'wobble'"), std::string::npos) << error;
}

}  // namespace
