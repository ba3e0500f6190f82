#pragma once
// A person's input: SDL's mouse, touch, key and window events turned into the engine's
// pointer and back-key queue, quit requests and application pause/resume.
#include <SDL.h>

#include "platform/core/reference_screen.h"

namespace platform {

class Engine;

class CanvasWindow;

class SdlEventPump {
public:
    // Logical screen the renderer draws (SDL_RenderSetLogicalSize): mouse events already
    // arrive in it, finger events arrive normalised to it.
    static constexpr float kLogicalWidth = kReferenceScreenWidth;
    static constexpr float kLogicalHeight = kReferenceScreenHeight;

    explicit SdlEventPump(Engine& engine) : engine_(engine) {}

    // Handles every pending SDL event.
    void pumpAll();
    // Handles one event; true when it meant something to the game.
    bool handle(const SDL_Event& event);

private:
    bool handleWindowEvent(const SDL_WindowEvent& event);
    bool handleFinger(const SDL_TouchFingerEvent& event);
    CanvasWindow* canvasWindow() const;
    Vec2 onCanvas(Vec2 windowPoint) const;

    Engine& engine_;
    // The one finger that drives the pointer; the others are ignored until it lifts.
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
};

}  // namespace platform
