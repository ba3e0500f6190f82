/*
 * Drains SDL's event queue and passes on what matters to the game: pointer and back-key input goes
 * into the engine's input queue, while quitting and pausing are direct calls on the engine. Events
 * are sorted by type, with window and finger events handed to their own methods. Mouse positions
 * go through onCanvas; finger positions are scaled from SDL's 0 to 1 range. The only state kept
 * between events is which finger drives the pointer.
 */
#include "platform/app/sdl_events.h"

#include "platform/core/engine.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "platform/render/window/canvas_window.h"

namespace platform {

void SdlEventPump::pumpAll() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
}

bool SdlEventPump::handle(const SDL_Event& event) {
    Input& input = engine_.input();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as synthesised mouse events; the finger events carry them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
            Vec2 at = onCanvas({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            if (event.type == SDL_MOUSEBUTTONDOWN) input.queuePointerDown(at);
            else input.queuePointerUp(at);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            input.queuePointerMove(onCanvas({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: return handleFinger(event.tfinger);
        case SDL_KEYDOWN:
            // SDL repeats the key-down event while a key is held; without this test one long press
            // would queue many back steps.
            if (event.key.repeat) return false;
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                input.queueBack();
                return true;
            }
            return false;
        case SDL_QUIT: engine_.requestQuit(0); return true;
        case SDL_APP_WILLENTERBACKGROUND: engine_.setApplicationPaused(true); return true;
        case SDL_APP_DIDENTERFOREGROUND: engine_.setApplicationPaused(false); return true;
        case SDL_WINDOWEVENT: return handleWindowEvent(event.window);
        default: return false;
    }
}

// SDL's renderer maps the pointer onto its logical canvas itself; a window showing the
// game's own canvas is mapped here.
CanvasWindow* SdlEventPump::canvasWindow() const {
    // Null both without a render system and without a canvas window; callers treat the two cases
    // alike.
    auto* rs = engine_.system<RenderSystem>();
    return rs ? rs->graphics().canvasWindow() : nullptr;
}

Vec2 SdlEventPump::onCanvas(Vec2 windowPoint) const {
    CanvasWindow* w = canvasWindow();
    return w ? w->toCanvas(windowPoint) : windowPoint;
}

bool SdlEventPump::handleWindowEvent(const SDL_WindowEvent& event) {
    // This stands apart from the switch because RESTORED needs both a redraw and a resume, while
    // EXPOSED only marks the canvas and still returns false.
    if (CanvasWindow* w = canvasWindow();
        w && (event.event == SDL_WINDOWEVENT_EXPOSED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
              event.event == SDL_WINDOWEVENT_RESTORED || event.event == SDL_WINDOWEVENT_SHOWN))
        w->invalidate();
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: engine_.requestQuit(0); return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: engine_.setApplicationPaused(true); return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: engine_.setApplicationPaused(false); return true;
        // Minimising a focused window can bring FOCUS_LOST as well, so the engine may be told to
        // pause twice in a row.
        case SDL_WINDOWEVENT_MINIMIZED: engine_.setApplicationPaused(true); return true;
        case SDL_WINDOWEVENT_RESTORED: engine_.setApplicationPaused(false); return true;
        default: return false;
    }
}

bool SdlEventPump::handleFinger(const SDL_TouchFingerEvent& event) {
    // While one finger is down, everything from another stops here, its press included.
    if (fingerDown_ && event.fingerId != finger_) return false;
    Vec2 at{event.x * kLogicalWidth, event.y * kLogicalHeight};
    Input& input = engine_.input();
    switch (event.type) {
        case SDL_FINGERDOWN:
            if (fingerDown_) return false;
            fingerDown_ = true;
            finger_ = event.fingerId;
            input.queuePointerDown(at);
            return true;
        case SDL_FINGERMOTION:
            // A finger ignored at its press is not adopted later: with A down, B down, A up, the
            // moves and the lift of B find no finger down and are dropped until B presses again.
            if (!fingerDown_) return false;
            input.queuePointerMove(at);
            return true;
        case SDL_FINGERUP:
            if (!fingerDown_) return false;
            fingerDown_ = false;
            input.queuePointerUp(at);
            return true;
        default: return false;
    }
}

}  // namespace platform
