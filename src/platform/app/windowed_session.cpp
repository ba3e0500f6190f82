/*
 * Gives a windowed frame loop its clock, event pumping and sleep, all through SDL. The engine must
 * outlive the session, because the pump keeps a reference to it.
 */
#include "platform/app/windowed_session.h"

#include <SDL.h>

#include <string>

#include "platform/app/sdl_events.h"
#include "platform/core/log.h"

namespace platform {

WindowedSession::WindowedSession(Engine& engine) : pump_(std::make_unique<SdlEventPump>(engine)) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        log::warning(std::string("SDL events unavailable: ") + SDL_GetError());
    ticksPerSecond_ = static_cast<double>(SDL_GetPerformanceFrequency());
}

WindowedSession::~WindowedSession() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

double WindowedSession::now() const { return static_cast<double>(SDL_GetPerformanceCounter()) / ticksPerSecond_; }

void WindowedSession::pumpEvents() { pump_->pumpAll(); }

void WindowedSession::sleep(double seconds) {
    // Fractions of a millisecond are cut off: 0.0169 seconds waits 16 ms, and 0.0004 asks for 0.
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

}  // namespace platform
