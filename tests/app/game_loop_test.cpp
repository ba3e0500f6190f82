// The headless frame loop: ends when the game asks, with the game's status; ends a hung
// run at the game-time cap with status 1; idles out; stops on an interrupt.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "app/game_loop.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

// The frame is compared for equality, so the quit is asked for in one update only, and a target
// that has already passed is never met.
class QuitAtFrame : public platform::Component {
public:
    std::uint64_t frame = 0;
    int status = 0;
    void update() override {
        if (engine().frameCount() == frame) platform::application(engine()).quit(status);
    }
};

TEST(GameLoop, EndsWhenTheGameQuitsWithItsStatus) {
    for (int status : {0, 1}) {
        platform::Engine engine;
        auto* quitter = engine.createObject("Quitter")->addComponent<QuitAtFrame>();
        quitter->frame = 100;
        quitter->status = status;
        EXPECT_EQ(wobble::runGameLoop(engine, {}), status);
        // The count goes up after the updates: the update that sees 100 asks to quit, that frame
        // is still finished, and the loop leaves with 101.
        EXPECT_EQ(engine.frameCount(), 101u);
    }
}

TEST(GameLoop, HungHeadlessRunFailsAtTheGameTimeCap) {
    platform::Engine engine;
    platform::log::Capture log;
    wobble::LoopOptions options;
    options.maxGameSeconds = 2;
    EXPECT_EQ(wobble::runGameLoop(engine, options), platform::exit_status::kRunFailed);
    // Headless frames advance the clock by a fixed 1/60 s, so the 2 s cap is met after 2 * 60 =
    // 120 frames, however fast the machine is.
    EXPECT_EQ(engine.frameCount(), 120u);
    EXPECT_TRUE(log.containsPart("error: the run did not end within 2 s of game time"));
}

TEST(GameLoop, NothingToPlayEndsAfterAFewFrames) {
    platform::Engine engine;
    wobble::LoopOptions options;
    options.quitAfterFrames = 3;
    EXPECT_EQ(wobble::runGameLoop(engine, options), 0);
    EXPECT_EQ(engine.frameCount(), 3u);
}

// Hears the pauses with the device's clock and game time at each.
class PauseClock : public platform::Component {
public:
    // Two clocks are kept because they part while the player is away: device time runs on, game
    // time stands still.
    struct Heard {
        bool paused;
        double device;
        double game;
    };
    std::vector<Heard> heard;
    void onApplicationPause(bool paused) override {
        heard.push_back({paused, engine().unscaledTime(), engine().time()});
    }
};

TEST(GameLoop, HeadlessPlayerLeavesAndComesBackAsTheBackgroundSettingSays) {
    platform::Engine engine;
    auto* clock = engine.createObject("Clock")->addComponent<PauseClock>();
    auto* quitter = engine.createObject("Quitter")->addComponent<QuitAtFrame>();
    quitter->frame = 300;  // 5 s of frames
    wobble::LoopOptions options;
    // Each visit is {start, length} in seconds. The first takes the device clock from about 1 s to
    // 6 s, past the second's start at 3 s, so that one runs from about 6 s to 6.5 s.
    options.background = {{1, 5}, {3, 0.5}};
    EXPECT_EQ(wobble::runGameLoop(engine, options), 0);
    ASSERT_EQ(clock->heard.size(), 4u);
    EXPECT_TRUE(clock->heard[0].paused);
    EXPECT_NEAR(clock->heard[0].device, 1, 1.0 / 60);
    EXPECT_FALSE(clock->heard[1].paused);
    EXPECT_NEAR(clock->heard[1].device - clock->heard[0].device, 5, 1e-9) << "away for 5 s";
    EXPECT_DOUBLE_EQ(clock->heard[1].game, clock->heard[0].game) << "no game time passes away";
    // The second visit was due while away: it follows at once on the return.
    EXPECT_TRUE(clock->heard[2].paused);
    EXPECT_NEAR(clock->heard[3].device - clock->heard[2].device, 0.5, 1e-9);
    EXPECT_EQ(engine.frameCount(), 301u) << "no frames while away";
    // The clocks differ by the two absences together, 5 + 0.5 s.
    EXPECT_NEAR(engine.unscaledTime() - engine.time(), 5.5, 1e-9);
}

TEST(GameLoop, InterruptEndsTheRun) {
    platform::Engine engine;
    // The loop gets a pointer, so the flag must outlive the run. It is raised beforehand, which
    // shows that the loop looks at it before the first frame.
    volatile std::sig_atomic_t interrupted = 1;
    wobble::LoopOptions options;
    options.interrupted = &interrupted;
    EXPECT_EQ(wobble::runGameLoop(engine, options), wobble::kInterruptedStatus);
    EXPECT_EQ(engine.frameCount(), 0u);
}

}  // namespace
