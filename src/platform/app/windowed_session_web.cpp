// The frame loop's window system in the browser. The page owns the thread: every frame
// hands it back and waits for the next animation frame, so the canvas is shown and the
// browser's events arrive. A hidden tab is the window losing focus: the game pauses as on
// the desktop, and no frame runs until the tab is shown again.
#include "platform/app/windowed_session.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "platform/app/page_probe.h"
#include "platform/app/sdl_events.h"
#include "platform/core/log.h"

namespace {

// Resolves on the next animation frame, or at once when the tab's visibility changes (so
// the change is handled before the tab stops getting frames); while hidden, it waits for
// the tab to come back.
EM_ASYNC_JS(void, wobble_wait_for_frame, (), {
    await new Promise(function(resolve) {
        var done = false;
        function finish() {
            if (done) return;
            done = true;
            document.removeEventListener('visibilitychange', finish);
            resolve();
        }
        document.addEventListener('visibilitychange', finish);
        if (!document.hidden) requestAnimationFrame(finish);
    });
});

// Back gestures the page has seen since the last call (the page keeps a history step to
// catch them).
EM_JS(int, wobble_take_back_presses, (), {
    var n = Module.wobbleBackPresses | 0;
    Module.wobbleBackPresses = 0;
    return n;
});

// The back gesture is the phone's back key, as an Escape press and release.
void sendBack() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = SDLK_ESCAPE;
        event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_PushEvent(&event);
    }
}

void sendFocus(bool gained) {
    SDL_Window* window = SDL_GetKeyboardFocus();
    if (!window) window = SDL_GetWindowFromID(1);
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    event.window.windowID = window ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&event);
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* change, void*) {
    sendFocus(!change->hidden);
    return EM_FALSE;
}

}  // namespace

namespace platform {

WindowedSession::WindowedSession(Engine& engine) : pump_(std::make_unique<SdlEventPump>(engine)) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        log::warning(std::string("SDL events unavailable: ") + SDL_GetError());
    ticksPerSecond_ = static_cast<double>(SDL_GetPerformanceFrequency());
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    setProbedEngine(&engine);
}

WindowedSession::~WindowedSession() {
    setProbedEngine(nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

double WindowedSession::now() const { return static_cast<double>(SDL_GetPerformanceCounter()) / ticksPerSecond_; }

void WindowedSession::pumpEvents() {
    wobble_wait_for_frame();
    for (int n = wobble_take_back_presses(); n > 0; --n) sendBack();
    pump_->pumpAll();
}

// The animation frame paces the loop.
void WindowedSession::sleep(double) {}

}  // namespace platform
