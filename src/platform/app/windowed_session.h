#pragma once
// What a windowed frame loop needs from the window system: a fine clock, the person's
// input turned into engine events, and a short sleep between fast frames.
#include <memory>

namespace platform {

class Engine;
class SdlEventPump;

class WindowedSession {
public:
    // Starts the window system's events (counted, so a window already open is not
    // disturbed); warns when they are unavailable.
    explicit WindowedSession(Engine& engine);
    ~WindowedSession();
    WindowedSession(const WindowedSession&) = delete;
    WindowedSession& operator=(const WindowedSession&) = delete;

    // Seconds on a monotonic high-resolution clock.
    double now() const;
    // Handles every pending input and window event.
    void pumpEvents();
    static void sleep(double seconds);

private:
    std::unique_ptr<SdlEventPump> pump_;
    double ticksPerSecond_ = 1;
};

}  // namespace platform
