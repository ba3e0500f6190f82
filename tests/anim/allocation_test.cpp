// Running animation and tweens allocates nothing per frame once they are under way.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "fake_drawable.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"

namespace {
// Counts heap allocations by replacing the global new and delete for the whole test program. The
// test sets up a looping animation and a ping-pong tween, runs them until first-use allocations
// are over, then reads the counter on both sides of 300 direct updates. The counter is atomic
// because the replaced operator serves every thread of the program.
std::atomic<long> gAllocations{0};
}

// Asks malloc for at least one byte, since malloc(0) may return null and that would be taken for
// running out of memory. The default array form of new ends up here too, so vectors and arrays are
// counted.
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the replaced new comes from malloc, so both the plain and the sized delete have to
// hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace platform;

namespace {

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
    engine.runFrames(120);

    const long before = gAllocations.load();
    // A count of zero here would mean the replacement is not in use, and the zero difference
    // checked below would prove nothing.
    ASSERT_GT(before, 0) << "the counter sees allocations at all";
    // Calls the two updates directly instead of running engine frames, so other systems cannot add
    // to the count. The tween gets 300 / 60 = 5 seconds, enough for its 0.4 second scaling to turn
    // round many times.
    for (int i = 0; i < 300; ++i) {
        anim->lateUpdate();
        tweens.advance(1.0f / 60);
    }
    EXPECT_EQ(gAllocations.load() - before, 0);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(tweens.runningCount(), 1u);
}

}  // namespace
