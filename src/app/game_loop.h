#pragma once
// The frame loop. Headless: fixed 1/60 s steps as fast as the CPU allows. Windowed: SDL
// events, the measured frame time, and the render system's vsync'd present inside each
// step.
#include <csignal>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/app/background_visits.h"

namespace platform {
class Engine;
}

namespace wobble {

class FrameTimes;

struct LoopOptions {
    bool headless = true;
    // Headless safety cap: a run still going after this much game time has hung.
    double maxGameSeconds = 60 * 60;
    // Above 0: nothing to play, so end normally after this many frames.
    std::uint64_t quitAfterFrames = 0;
    // Set by a signal handler (Ctrl-C, SIGTERM); the loop ends with kInterruptedStatus.
    const volatile std::sig_atomic_t* interrupted = nullptr;
    // Headless: when the player leaves the game and comes back (a window has real ones).
    std::vector<platform::BackgroundVisit> background;
    // Called after each frame, once it has been presented (start-up timings are taken here).
    std::function<void()> afterFrame;
    // When set, hears how long each frame took from its start until it was presented.
    FrameTimes* frameTimes = nullptr;
};

inline constexpr int kInterruptedStatus = 130;

// Runs frames until the engine is asked to quit; returns the exit status.
int runGameLoop(platform::Engine& engine, const LoopOptions& options);

}  // namespace wobble
