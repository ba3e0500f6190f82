// Animator: states by name, enable and disable, once-states and their successors,
// looping, keyframe blending, every driven property, lazy targets, data errors.
#include <gtest/gtest.h>

#include <string>

#include "fake_drawable.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/template_text.h"

using namespace platform;
using testsupport::templateFromText;

namespace {

// Hero bobs while idle; Jump spins once and falls back to Idle; Fall tilts once and holds.
constexpr const char* kHero = R"({
    "name": "Hero", "position": [2, 3],
    "components": [{"type": "Animator", "enabled": false, "defaultState": "Idle", "states": {
        "Idle": {"loop": true, "length": 1.0, "tracks": [
            {"property": "move", "keys": [[0, [0, 0]], [0.5, [0, 1]], [1.0, [0, 0]]]}]},
        "Jump": {"length": 0.5, "next": "Idle", "tracks": [
            {"property": "rotation", "keys": [[0, 0], [0.5, 90]]}]},
        "Fall": {"length": 0.5, "tracks": [
            {"property": "rotation", "keys": [[0, 0], [0.5, 45]]}]}}}]
})";

// Builds the hero afresh for each test with its Animator disabled, so a test decides when the
// first state starts. The hero rests at y = 3 and Idle's move track is added to that, which is why
// the tests expect heights from 3 to 4.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        hero = engine.instantiateOrThrow(templateFromText(kHero));
        anim = hero->getComponent<Animator>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use anim
        // without a null check.
        ASSERT_NE(anim, nullptr);
    }
    float y() const { return hero->transform().localPosition().y; }
    float angle() const { return hero->transform().localRotationZ(); }

    Engine engine;
    // Both pointers refer to objects living in the engine above; the tests never delete them.
    GameObject* hero = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, EnableStartsDefaultStateAndDisableStopsItWhereItIs) {
    engine.runFrames(10);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(y(), 3);

    anim->setEnabled(true);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(anim->currentState(), "Idle");
    // 15 frames at 60 per second are 0.25 s, half of the way to the key at 0.5 s, so the offset is
    // 0.5 and y is 3.5.
    engine.runFrames(15);  // a quarter of the bob: half way up
    EXPECT_NEAR(y(), 3.5f, 1e-4);
    EXPECT_NEAR(anim->normalizedTime(), 0.25f, 1e-4);

    anim->setEnabled(false);
    EXPECT_FALSE(anim->isPlaying());
    engine.runFrames(10);
    EXPECT_NEAR(y(), 3.5f, 1e-4) << "the pose stays where it was";

    // No frame runs before the next check, so enabling itself must apply the first key. The offset
    // must also count from the original rest height: taking the stopped pose as the new rest would
    // give 3.5 here.
    anim->setEnabled(true);
    EXPECT_NEAR(y(), 3.0f, 1e-5) << "enabling starts the default state from its beginning";
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0);
}

TEST_F(AnimatorTest, PlayByNameSwitchesAndRestarts) {
    anim->setEnabled(true);
    anim->play("Fall");
    EXPECT_EQ(anim->currentState(), "Fall");
    // 0.25 s of a 0.5 s state is half way, and half of 45 degrees is 22.5.
    engine.runFrames(15);
    EXPECT_NEAR(angle(), 22.5f, 1e-3);
    EXPECT_NEAR(anim->normalizedTime(), 0.5f, 1e-4);

    // The angle is read without running a frame, so play has to put the first key on the object at
    // once.
    anim->play("Fall");
    EXPECT_FLOAT_EQ(angle(), 0) << "playing the running state again restarts it";

    // The capture must exist before the failing play to see its message, and quiet mode covers
    // just that one call. An unknown name is reported and otherwise ignored: Fall goes on running.
    log::Capture capture;
    log::setQuiet(true);
    anim->play("Dance");
    log::setQuiet(false);
    EXPECT_TRUE(capture.containsPart("no state 'Dance'"));
    EXPECT_EQ(anim->currentState(), "Fall");
    EXPECT_TRUE(anim->isPlaying());
}

// A play call on a disabled animator is kept as a request and takes the place of the default state
// at the next enable. The second enable below shows that the request is used up and the default
// returns.
TEST_F(AnimatorTest, PlayOnDisabledAnimatorStartsThatStateOnEnable) {
    anim->play("Fall");
    EXPECT_FALSE(anim->isPlaying());
    anim->setEnabled(true);
    EXPECT_EQ(anim->currentState(), "Fall");
    anim->setEnabled(false);
    anim->setEnabled(true);
    EXPECT_EQ(anim->currentState(), "Idle") << "remembered for one enable only";
}

TEST_F(AnimatorTest, OnceStateHoldsLastKeyAndGoesToNext) {
    anim->setEnabled(true);
    anim->play("Fall");
    // 30 frames are exactly Fall's 0.5 s. With neither a loop nor a next state the animator stops,
    // but still reports Fall as current with a normalized time of 1.
    engine.runFrames(30);
    EXPECT_FLOAT_EQ(angle(), 45);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1);
    engine.runFrames(30);
    EXPECT_FLOAT_EQ(angle(), 45) << "held after the end";
    EXPECT_EQ(anim->currentState(), "Fall");

    anim->play("Jump");
    // One frame short of Jump's 0.5 s, so the switch to Idle must not have happened yet.
    engine.runFrames(29);
    EXPECT_EQ(anim->currentState(), "Jump");
    // This single frame does two things in order: it applies Jump's key at 0.5 s and then enters
    // Idle. Switching first would leave the angle just under 90 for good, since no track of Idle
    // would correct it.
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(angle(), 90) << "the last key is applied before moving on";
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_TRUE(anim->isPlaying());
    engine.runFrames(15);
    EXPECT_NEAR(y(), 3.5f, 1e-3);
    EXPECT_FLOAT_EQ(angle(), 90) << "Idle does not drive rotation";
}

TEST_F(AnimatorTest, LoopingStateWraps) {
    anim->setEnabled(true);
    // 75 frames are 1.25 s; one full cycle is dropped and 0.25 s remains, giving the same pose as
    // after 15 frames.
    engine.runFrames(60 + 15);
    EXPECT_NEAR(y(), 3.5f, 1e-3);
    EXPECT_NEAR(anim->normalizedTime(), 0.25f, 1e-3);
    // The first and last keys hold the same value, so y is 3 whichever side of the wrap rounding
    // puts the time on.
    engine.runFrames(45);  // two full cycles: back at the start
    EXPECT_NEAR(y(), 3.0f, 1e-3);
    EXPECT_TRUE(anim->isPlaying());
}

// The two key intervals differ in length, 1 s and 2 s, which shows that easing works within each
// interval and not over the whole state. At frame 150 the time is 2.5 s, 0.75 of the second
// interval: linear gives 10 + 20 * 0.75 = 25, smooth gives 10 + 20 * 0.84375 = 26.875, and step
// still holds 10.
TEST(AnimatorKeys, InterpolateByEase) {
    Engine engine;
    // The state sets no length, yet it must run up to its last key at 3 s and hold 30 from there
    // on, as the samples at frames 180 and 210 check.
    auto make = [&](const char* ease) {
        std::string json = R"({"name": "K", "components": [{"type": "Animator", "defaultState": "S", "states": {
            "S": {"tracks": [{"property": "rotation", "ease": ")" + std::string(ease) +
                           R"(", "keys": [[0, 0], [1, 10], [3, 30]]}]}}}]})";
        return engine.instantiateOrThrow(templateFromText(json));
    };
    GameObject* linear = make("linear");
    GameObject* smooth = make("smooth");
    GameObject* step = make("step");
    struct Sample {
        int frame;  // sampled after this many frames from the start
        float linear, smooth, step;
    } samples[] = {
        {0, 0, 0, 0},          {15, 2.5f, 1.5625f, 0},    {30, 5, 5, 0},          {60, 10, 10, 10},
        {120, 20, 20, 10},     {150, 25, 26.875f, 10},    {180, 30, 30, 30},      {210, 30, 30, 30},
    };
    // Frames are absolute in the table but runFrames takes a difference, so the samples must stay
    // in ascending order. The one at frame 0 checks the pose before any frame has run.
    int at = 0;
    for (const auto& s : samples) {
        engine.runFrames(s.frame - at);
        at = s.frame;
        EXPECT_NEAR(linear->transform().localRotationZ(), s.linear, 1e-3) << "frame " << s.frame;
        EXPECT_NEAR(smooth->transform().localRotationZ(), s.smooth, 1e-3) << "frame " << s.frame;
        EXPECT_NEAR(step->transform().localRotationZ(), s.step, 1e-3) << "frame " << s.frame;
    }
}

// Separates properties that replace the rest value from those that build on it. Half way between
// [0, 0] and [4, 6] is (2, 3): position sets exactly that, while move adds it to (1, 2) and gives
// (3, 5). In the same way rotation gives 45 but spin 10 + 45 = 55, and scaleBy multiplies 2 by 2.
// A z that the keys leave out keeps its rest value.
TEST(AnimatorKeys, TransformPropertiesHalfWay) {
    // Rest pose: position (1, 2, 5), rotation 10, scale 2.
    struct Case {
        const char* property;
        const char* keys;
        Vec3 position;
        float rotation;
        Vec3 scale;
    } cases[] = {
        {"position", "[[0, [0, 0]], [1, [4, 6]]]", {2, 3, 5}, 10, {2, 2, 1}},
        {"move", "[[0, [0, 0]], [1, [4, 6]]]", {3, 5, 5}, 10, {2, 2, 1}},
        {"rotation", "[[0, 0], [1, 90]]", {1, 2, 5}, 45, {2, 2, 1}},
        {"spin", "[[0, 0], [1, 90]]", {1, 2, 5}, 55, {2, 2, 1}},
        {"scale", "[[0, 1], [1, 3]]", {1, 2, 5}, 10, {2, 2, 1}},
        {"scale", "[[0, [1, 1]], [1, [3, 5]]]", {1, 2, 5}, 10, {2, 3, 1}},
        {"scaleBy", "[[0, 1], [1, 3]]", {1, 2, 5}, 10, {4, 4, 1}},
    };
    // A new engine per case keeps the rest pose free of what the case before it did.
    for (const auto& c : cases) {
        Engine engine;
        std::string json = R"({"name": "P", "position": [1, 2, 5], "rotation": 10, "scale": 2,
            "components": [{"type": "Animator", "defaultState": "S", "states": {"S": {"tracks": [
                {"property": ")" + std::string(c.property) + R"(", "keys": )" + c.keys + "}]}}}]}";
        GameObject* g = engine.instantiateOrThrow(templateFromText(json));
        engine.runFrames(30);
        const Transform& t = g->transform();
        std::string what = std::string(c.property) + " " + c.keys;
        // Each case checks the whole transform, so a track that disturbs a property it does not
        // name fails too.
        EXPECT_NEAR(t.localPosition().x, c.position.x, 1e-3) << what;
        EXPECT_NEAR(t.localPosition().y, c.position.y, 1e-3) << what;
        EXPECT_NEAR(t.localPosition().z, c.position.z, 1e-3) << what;
        EXPECT_NEAR(t.localRotationZ(), c.rotation, 1e-3) << what;
        EXPECT_NEAR(t.localScale().x, c.scale.x, 1e-3) << what;
        EXPECT_NEAR(t.localScale().y, c.scale.y, 1e-3) << what;
        EXPECT_NEAR(t.localScale().z, c.scale.z, 1e-3) << what;
    }
}

// Tracks without a path drive the animator's own object, those with one drive the child found by
// it. The colour keys are written once as hex text and once as an array, and both forms must blend
// with each other.
TEST(AnimatorTracks, ColourAlphaAndPictureDriveDrawnComponents) {
    Engine engine;
    GameObject* root = engine.instantiateOrThrow(templateFromText(R"({
        "name": "Card", "components": [
            {"type": "FakeDrawable", "color": "#00FF00FF"},
            {"type": "Animator", "defaultState": "Glow", "states": {"Glow": {"length": 1, "tracks": [
                {"property": "color", "keys": [[0, "#FF000000"], [1, [1, 0, 1, 1]]]},
                {"path": "Face", "property": "alpha", "keys": [[0, 1], [1, 0]]},
                {"path": "Face", "property": "picture", "keys": [[0, "emoji:🙂"], [0.5, "emoji:😮"]]}]}}}],
        "children": [{"name": "Face", "components": [{"type": "FakeDrawable", "color": "#3366CCFF"}]}]
    })"));
    auto* card = root->getComponent<FakeDrawable>();
    auto* face = root->find("Face")->getComponent<FakeDrawable>();
    // The picture is already there before the first frame, because starting the state applies the
    // first keys.
    EXPECT_EQ(face->picture, "emoji:🙂");
    // A quarter of the way, blue and alpha on the card have risen from 0 to 0.25, while the face's
    // alpha has fallen from 1 to 0.75.
    engine.runFrames(15);
    EXPECT_NEAR(card->tint.r, 1.0f, 1e-4);
    EXPECT_NEAR(card->tint.b, 0.25f, 1e-3);
    EXPECT_NEAR(card->tint.a, 0.25f, 1e-3);
    EXPECT_NEAR(face->tint.a, 0.75f, 1e-3);
    EXPECT_NEAR(face->tint.r, 0.2f, 1e-3) << "alpha leaves the tint alone";
    EXPECT_NEAR(face->tint.b, 0.8f, 1e-3);
    // 45 frames in all are 0.75 s, past the second picture key. The two changes counted below are
    // one for each key.
    engine.runFrames(30);
    EXPECT_EQ(face->picture, "emoji:😮");
    EXPECT_EQ(face->pictureChanges, 2) << "a step track is applied when its key changes, not each frame";
}

TEST(AnimatorTracks, ActiveTrackSwitchesObjects) {
    Engine engine;
    GameObject* root = engine.instantiateOrThrow(templateFromText(R"({
        "name": "Sky", "components": [{"type": "Animator", "defaultState": "Blink", "states": {
            "Blink": {"loop": true, "length": 1, "tracks": [
                {"path": "Star", "property": "active", "keys": [[0, false], [0.5, true]]}]}}}],
        "children": [{"name": "Star"}]
    })"));
    GameObject* star = root->find("Star");
    EXPECT_FALSE(star->activeSelf());
    // One frame more than the 0.5 s of the second key, so rounding of the summed time cannot leave
    // that key unreached.
    engine.runFrames(31);
    EXPECT_TRUE(star->activeSelf());
    engine.runFrames(30);
    EXPECT_FALSE(star->activeSelf()) << "wrapped to the first key";
    // The state is still on its first key, which says false. Since a step track writes only on a
    // change of key, the object stays active.
    star->setActive(true);
    engine.runFrames(5);
    EXPECT_TRUE(star->activeSelf()) << "an unchanged key does not fight game code";
}

TEST(AnimatorTracks, MissingTargetWarnsOnceAndIsBoundWhenItAppears) {
    Engine engine;
    log::Capture capture;
    log::setQuiet(true);
    GameObject* root = engine.instantiateOrThrow(templateFromText(R"({
        "name": "Stage", "components": [{"type": "Animator", "defaultState": "Go", "states": {
            "Go": {"length": 1, "tracks": [
                {"property": "move", "keys": [[0, [0, 0]], [1, [1, 0]]]},
                {"path": "Later", "property": "move", "keys": [[0, [0, 0]], [1, [0, 2]]]}]}}}]
    })"));
    auto* anim = root->getComponent<Animator>();
    // Runs Go to its end, which leaves the root at x = 1. The play that follows has to bring it
    // back to 0 and looks for the missing child a second time.
    engine.runFrames(60);
    anim->play("Go");
    log::setQuiet(false);
    int warnings = 0;
    // Lines are counted, not just searched for, because a second warning from the replay would be
    // the failure.
    for (const auto& line : capture.lines())
        if (line.find("no object 'Later'") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_NEAR(root->transform().localPosition().x, 0.0f, 1e-5) << "the other tracks still run";

    GameObject* later = engine.createObject("Later", root);
    // The position must be set before play, which takes it as the rest pose: half of the 2-unit
    // move added to 5 gives y = 6. A rest pose of zero would give 1.
    later->transform().setLocalPosition({5, 5});
    anim->play("Go");
    engine.runFrames(30);
    EXPECT_NEAR(later->transform().localPosition().y, 6.0f, 1e-3) << "bound on a later play, rest taken then";
    // Destroyed in the middle of the state, so the remaining 30 frames run with a bound target
    // that is gone, and the root's own track must still reach x = 1.
    engine.destroy(later);
    engine.runFrames(30);  // a destroyed target is skipped
    EXPECT_NEAR(root->transform().localPosition().x, 1.0f, 1e-5);
}

// Each bad table must be refused with a message that leads to the exact key, array index included.
// The misspelt names such as lenght and Idel are the input under test; correcting them would
// remove the error.
TEST(AnimatorData, BadStateTablesNameTheKey) {
    struct Case {
        const char* states;
        const char* expected;
    } cases[] = {
        {R"({"Idle": {"tracks": [{"property": "colour", "keys": [[0, 1]]}]}})",
         "field 'Animator.states.Idle.tracks[0].property': unknown property 'colour'"},
        {R"({"Idle": {"tracks": [{"property": "alpha", "keys": [[0, 1], [0.5]]}]}})",
         "field 'Animator.states.Idle.tracks[0].keys[1]': expected [time, value]"},
        {R"({"Idle": {"tracks": [{"property": "alpha", "keys": [[1, 1], [0.5, 0]]}]}})",
         "field 'Animator.states.Idle.tracks[0].keys[1]': key times must not decrease"},
        {R"({"Idle": {"tracks": [{"property": "color", "keys": [[0, "#GG0000"]]}]}})",
         "field 'Animator.states.Idle.tracks[0].keys[0]': not a colour"},
        {R"({"Idle": {"tracks": [{"property": "move", "keys": [[0, 3]]}]}})",
         "field 'Animator.states.Idle.tracks[0].keys[0]': expected [x, y] or [x, y, z]"},
        {R"({"Idle": {"tracks": [{"property": "spin", "ease": "bouncy", "keys": [[0, 1]]}]}})",
         "field 'Animator.states.Idle.tracks[0].ease': unknown ease 'bouncy'"},
        {R"({"Idle": {"tracks": [{"property": "spin", "key": [[0, 1]]}]}})",
         "field 'Animator.states.Idle.tracks[0].key': unknown key of a track"},
        {R"({"Idle": {"lenght": 2}})", "field 'Animator.states.Idle.lenght': unknown key of a state"},
        {R"({"Idle": {"loop": true, "tracks": [{"property": "spin", "keys": [[0, 1]]}]}})",
         "field 'Animator.states.Idle.length': a looping state needs a length above 0"},
        {R"({"Jump": {"length": 1, "next": "Idel"}, "Idle": {}})", "field 'Animator.states.Jump.next': no state 'Idel'"},
    };
    for (const auto& c : cases) {
        Engine engine;
        std::string json = R"({"name": "L", "components": [{"type": "Animator", "states": )" + std::string(c.states) + "}]}";
        // The checked form hands the error back as a value, and the second template argument is
        // the source name expected at the front of the message.
        auto copy = engine.instantiateChecked(templateFromText(json, "levels/anim_test"));
        // Stops the test before error() is read from a result that holds no error. It also ends
        // the loop, so later cases do not run.
        ASSERT_FALSE(copy) << c.states;
        const std::string& error = copy.error().message;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find("levels/anim_test: object 'L'"), std::string::npos) << error;
    }
}

}  // namespace
