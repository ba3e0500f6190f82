#include "app/game_loop.h"

#include <chrono>
#include <string>

#include "app/frame_times.h"
#include "platform/app/application.h"
#include "platform/app/windowed_session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_system.h"

namespace wobble {
namespace {

// Without vsync (no window yet, or a driver without it) frames are spaced at least this far.
constexpr double kMinFrameSeconds = 1.0 / 120.0;

// One frame's work, from its start until the frame is presented; where presenting waits for
// the display's refresh, until it was handed over (the wait is the display's, not the game's).
class FrameTimer {
public:
    FrameTimer(FrameTimes* times, const platform::RenderSystem* renderer)
        : times_(times), renderer_(renderer), start_(Clock::now()) {}
    void presented() {
        if (!times_) return;
        Clock::time_point end = Clock::now();
        // A frame that drew nothing (headless, between pictures) ended with its step.
        if (renderer_ && renderer_->lastFrameWorkEnded() >= start_) end = renderer_->lastFrameWorkEnded();
        times_->add(std::chrono::duration<double>(end - start_).count());
    }

private:
    using Clock = std::chrono::steady_clock;
    FrameTimes* times_;
    const platform::RenderSystem* renderer_;
    Clock::time_point start_;
};

// A null pointer means the caller supplied no flag, so the loop cannot be interrupted.
bool interrupted(const LoopOptions& options) { return options.interrupted && *options.interrupted; }

int endInterrupted() {
    platform::log::warning("interrupted; ending the run");
    return kInterruptedStatus;
}

// Zero turns the limit off; without the first test, 0 >= 0 would end a normal run after its first
// frame.
bool idleDone(const platform::Engine& engine, const LoopOptions& options) {
    return options.quitAfterFrames > 0 && engine.frameCount() >= options.quitAfterFrames;
}

int runHeadless(platform::Engine& engine, const LoopOptions& options) {
    platform::BackgroundVisits visits(options.background);
    const platform::RenderSystem* renderer = platform::RenderSystem::of(engine);
    while (!engine.quitRequested()) {
        if (interrupted(options)) return endInterrupted();
        // By the device's clock: game time stands still under a full-screen ad.
        if (engine.unscaledTime() >= options.maxGameSeconds) {
            platform::log::error("the run did not end within " +
                                 std::to_string(static_cast<long long>(options.maxGameSeconds)) +
                                 " s of game time");
            return platform::exit_status::kRunFailed;
        }
        visits.beforeFrame(engine);
        FrameTimer frame(options.frameTimes, renderer);
        engine.step();
        frame.presented();
        if (options.afterFrame) options.afterFrame();
        if (idleDone(engine, options)) engine.requestQuit(platform::exit_status::kOk);
    }
    return engine.exitCode();
}

int runWindowed(platform::Engine& engine, const LoopOptions& options) {
    platform::WindowedSession session(engine);
    const platform::RenderSystem* renderer = platform::RenderSystem::of(engine);
    double last = session.now();
    int status = platform::exit_status::kOk;
    while (!engine.quitRequested()) {
        if (interrupted(options)) {
            status = endInterrupted();
            break;
        }
        FrameTimer frame(options.frameTimes, renderer);
        const double now = session.now();
        engine.setRealFrameTime(static_cast<float>(now - last));
        last = now;
        session.pumpEvents();
        engine.step();
        frame.presented();
        if (options.afterFrame) options.afterFrame();
        if (idleDone(engine, options)) engine.requestQuit(platform::exit_status::kOk);

        const double spent = session.now() - now;
        if (spent < kMinFrameSeconds) platform::WindowedSession::sleep(kMinFrameSeconds - spent);
    }
    if (engine.quitRequested()) status = engine.exitCode();
    return status;
}

}  // namespace

int runGameLoop(platform::Engine& engine, const LoopOptions& options) {
    return options.headless ? runHeadless(engine, options) : runWindowed(engine, options);
}

}  // namespace wobble
