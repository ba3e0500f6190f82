// The headless frame loop: ends when the game asks, with the game's status; ends a hung
// run at the game-time cap with status 1; idles out; stops on an interrupt.
#include <gtest/gtest.h>

#include <csignal>

#include "app/game_loop.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

class QuitAtFrame : public platform::Component {
public:
    std::uint64_t frame = 0;
    int status = 0;
    void update() override {
        if (platform::Engine::current().frameCount() == frame) platform::application().quit(status);
    }
};

TEST(GameLoop, EndsWhenTheGameQuitsWithItsStatus) {
    for (int status : {0, 1}) {
        platform::Engine engine;
        auto* quitter = engine.createObject("Quitter")->addComponent<QuitAtFrame>();
        quitter->frame = 100;
        quitter->status = status;
        EXPECT_EQ(wobble::runGameLoop(engine, {}), status);
        EXPECT_EQ(engine.frameCount(), 101u);
    }
}

TEST(GameLoop, HungHeadlessRunFailsAtTheGameTimeCap) {
    platform::Engine engine;
    platform::log::Capture log;
    wobble::LoopOptions options;
    options.maxGameSeconds = 2;
    EXPECT_EQ(wobble::runGameLoop(engine, options), platform::exit_status::kRunFailed);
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

TEST(GameLoop, InterruptEndsTheRun) {
    platform::Engine engine;
    volatile std::sig_atomic_t interrupted = 1;
    wobble::LoopOptions options;
    options.interrupted = &interrupted;
    EXPECT_EQ(wobble::runGameLoop(engine, options), wobble::kInterruptedStatus);
    EXPECT_EQ(engine.frameCount(), 0u);
}

}  // namespace
