// Running animation and tweens allocates nothing per frame once they are under way.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fake_drawable.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "support/allocation_counter.h"

using namespace platform;

namespace {

// Warms both systems up, proves that the counter works, then counts allocations while the animator
// and the tween system are stepped by hand.
TEST(AnimationAllocations, NoneInSteadyFrames) {
    Engine engine;
    auto& tweens = engine.addSystem<TweenSystem>();
    Template t;
    t.source = "levels/alloc_test";
    t.root = nlohmann::json::parse(R"({
        "name": "Card", "components": [
            {"type": "FakeDrawable"},
            {"type": "Animator", "defaultState": "Idle", "states": {"Idle": {"loop": true, "length": 1, "tracks": [
                {"property": "move", "ease": "smooth", "keys": [[0, [0, 0]], [0.5, [0, 1]], [1, [0, 0]]]},
                {"property": "color", "keys": [[0, "#FFFFFFFF"], [1, "#FF000080"]]},
                {"property": "picture", "keys": [[0, "emoji:🙂"], [0.5, "emoji:😮"]]},
                {"path": "Arm", "property": "spin", "keys": [[0, 0], [0.5, 30], [1, 0]]}]}}}],
        "children": [{"name": "Arm"}]
    })");
    GameObject* card = engine.instantiateOrThrow(t);
    auto* anim = card->getComponent<Animator>();
    GameObject* button = engine.createObject("Button");
    TweenOptions pulse;
    pulse.loop = TweenLoop::PingPong;
    tween::scaleTo(*button, {1.2f, 1.2f, 1}, 0.4f, Ease::Smooth, std::move(pulse));
    // 120 frames are two seconds, so Idle has looped and the 0.4 s pulse has turned round several
    // times before counting starts.
    engine.runFrames(120);

    testsupport::startCountingAllocations();
    // A 200-character string does not fit inside the string object, so this must allocate; a dead
    // counter would otherwise pass the zero check below.
    auto probe = std::make_shared<std::string>(200, 'x');
    ASSERT_GT(testsupport::countedAllocations(), 0) << "the counter sees allocations at all";
    testsupport::startCountingAllocations();
    // Direct calls keep the rest of the engine's frame out of the count.
    for (int i = 0; i < 300; ++i) {
        anim->lateUpdate();
        tweens.advance(1.0f / 60);
    }
    EXPECT_EQ(testsupport::stopCountingAllocations(), 0);
    // Zero would mean little if either had stopped, so both must still be running.
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(tweens.runningCount(), 1u);
}

}  // namespace
