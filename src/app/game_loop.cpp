/*
 * Steps the engine until it is asked to quit and turns the way the run ended into an exit status.
 * Both loops check the interrupt flag before a frame, step the engine, call the afterFrame hook
 * and then apply the idle frame limit. The headless loop adds background visits and a time cap,
 * while the windowed one first feeds measured time and SDL events to the engine.
 */
#include "app/game_loop.h"

#include <SDL.h>

#include <string>

#include "platform/app/application.h"
#include "platform/app/sdl_events.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace wobble {
namespace {

// Without vsync (no window yet, or a driver without it) frames are spaced at least this far.
constexpr double kMinFrameSeconds = 1.0 / 120.0;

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
        engine.step();
        if (options.afterFrame) options.afterFrame();
        if (idleDone(engine, options)) engine.requestQuit(platform::exit_status::kOk);
    }
    return engine.exitCode();
}

int runWindowed(platform::Engine& engine, const LoopOptions& options) {
    // Counted by SDL, so this does not disturb a window the render system opened.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        platform::log::warning(std::string("SDL events unavailable: ") + SDL_GetError());
    platform::SdlEventPump pump(engine);
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    int status = platform::exit_status::kOk;
    while (!engine.quitRequested()) {
        if (interrupted(options)) {
            status = endInterrupted();
            break;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        // Set before the step that uses it; the first frame measures almost nothing, as `last` is
        // taken just before the loop.
        engine.setRealFrameTime(static_cast<float>(static_cast<double>(now - last) / ticksPerSecond));
        last = now;
        pump.pumpAll();
        engine.step();
        if (options.afterFrame) options.afterFrame();
        if (idleDone(engine, options)) engine.requestQuit(platform::exit_status::kOk);

        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
        // SDL_Delay takes whole milliseconds: after 3 ms of work, 5.33 ms remain and the cast asks
        // for 5.
        if (spent < kMinFrameSeconds) SDL_Delay(static_cast<Uint32>((kMinFrameSeconds - spent) * 1000.0));
    }
    // An interrupt breaks out before that frame can request a quit, so its status is kept here.
    if (engine.quitRequested()) status = engine.exitCode();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    return status;
}

}  // namespace

int runGameLoop(platform::Engine& engine, const LoopOptions& options) {
    return options.headless ? runHeadless(engine, options) : runWindowed(engine, options);
}

}  // namespace wobble
