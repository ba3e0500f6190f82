// SDL events into the engine: mouse and one finger as the pointer in 1080x1920 pixels,
// Escape and the back key, window close and quit, focus and background as pause/resume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>

#include "platform/app/sdl_events.h"
#include "platform/core/engine.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "platform/render/window/canvas_window.h"

using platform::Vec2;

namespace {

// Builds SDL events by hand, passes them through an SdlEventPump into an Engine, and reads the
// result from the engine's input, quit state or pause callbacks. Pointer and key state is read
// after a step, because pressed and released describe a single frame, while quit and pause are
// read straight after handle(). The fixture serves the tests that need no window; the canvas test
// builds its own engine with a renderer.
class PauseRecorder : public platform::Component {
public:
    std::vector<bool> pauses;
    void onApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// SDL_Event is a union, so each of these builders fills just the member that belongs to its type.
// A `which` of SDL_TOUCH_MOUSEID marks a mouse event that SDL derived from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not in pixels, so the
// expected pointer is the fraction times 1080 across and 1920 down.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Keycode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.repeat = repeat;
    return e;
}

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

class SdlEvents : public ::testing::Test {
protected:
    // All events of one call fall into the same frame, because the engine steps once after the
    // last. To see a press and its release as separate frames, a test must feed them in separate
    // calls.
    void feed(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) pump.handle(e);
        engine.step();
    }
    platform::Engine engine;
    // The pump is made from the engine, so it has to be declared after it: members are constructed
    // in the order of declaration.
    platform::SdlEventPump pump{engine};
};

TEST_F(SdlEvents, MouseDrivesThePointerInLogicalPixels) {
    feed({mouseMotion(100, 200)});
    EXPECT_EQ(engine.input().pointerPosition(), (Vec2{100, 200}));
    EXPECT_FALSE(engine.input().pointerHeld());

    feed({mouseButton(SDL_MOUSEBUTTONDOWN, 540, 960)});
    EXPECT_TRUE(engine.input().pointerPressed());
    EXPECT_TRUE(engine.input().pointerHeld());
    feed({mouseMotion(600, 1000)});
    EXPECT_EQ(engine.input().pointerPosition(), (Vec2{600, 1000}));
    EXPECT_TRUE(engine.input().pointerHeld());
    // The release carries its own position, which becomes the pointer's even though no motion to
    // (610, 1010) came before it.
    feed({mouseButton(SDL_MOUSEBUTTONUP, 610, 1010)});
    EXPECT_TRUE(engine.input().pointerReleased());
    EXPECT_EQ(engine.input().pointerPosition(), (Vec2{610, 1010}));

    // Other buttons, and the mouse events SDL makes up from touches, are not the pointer.
    feed({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT),
          mouseButton(SDL_MOUSEBUTTONDOWN, 20, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          mouseMotion(30, 30, SDL_TOUCH_MOUSEID)});
    EXPECT_FALSE(engine.input().pointerHeld());
    // Had either ignored press or the ignored motion been taken, the position would have moved
    // from where the left button was released.
    EXPECT_EQ(engine.input().pointerPosition(), (Vec2{610, 1010}));
}

TEST_F(SdlEvents, FirstFingerIsThePointerScaledToTheScreen) {
    // 0.5 of 1080 is 540 and 0.25 of 1920 is 480.
    feed({finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)});
    EXPECT_TRUE(engine.input().pointerPressed());
    EXPECT_EQ(engine.input().pointerPosition(), (Vec2{540, 480}));

    // Finger 8 comes down while finger 7 holds the pointer. Its motion would give (216, 384); the
    // expected corner comes from finger 7 alone. As the hold was already running, no new press is
    // seen.
    feed({finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f),
          finger(SDL_FINGERMOTION, 7, 1.0f, 1.0f)});
    EXPECT_EQ(engine.input().pointerPosition(), (Vec2{1080, 1920}));
    EXPECT_FALSE(engine.input().pointerPressed());

    feed({finger(SDL_FINGERUP, 8, 0.2f, 0.2f)});  // the second finger lifting changes nothing
    EXPECT_TRUE(engine.input().pointerHeld());
    // The lift moves the pointer too: 0 across, and half of 1920 is 960 down.
    feed({finger(SDL_FINGERUP, 7, 0.0f, 0.5f)});
    EXPECT_TRUE(engine.input().pointerReleased());
    EXPECT_EQ(engine.input().pointerPosition(), (Vec2{0, 960}));

    // Finger 8 was ignored while finger 7 was down, but that does not bar it later: a new touch
    // takes the free pointer, at 0.75 of 1080, which is 810.
    feed({finger(SDL_FINGERDOWN, 8, 0.75f, 0.5f)});  // once free, any finger may take over
    EXPECT_TRUE(engine.input().pointerPressed());
    EXPECT_EQ(engine.input().pointerPosition(), (Vec2{810, 960}));
}

TEST_F(SdlEvents, EscapeAndBackKeyPressBack) {
    for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        feed({key(code)});
        EXPECT_TRUE(engine.input().backPressed()) << code;
        feed({key(code, 1)});  // a held key repeats; that is not another press
        EXPECT_FALSE(engine.input().backPressed()) << code;
    }
    feed({key(SDLK_SPACE), key(SDLK_BACKSPACE)});
    EXPECT_FALSE(engine.input().backPressed());
}

TEST_F(SdlEvents, CloseAndQuitEndTheRun) {
    // Each event gets an engine of its own, so that the second cannot pass on a quit already
    // requested by the first.
    for (SDL_Event e : {windowEvent(SDL_WINDOWEVENT_CLOSE), plain(SDL_QUIT)}) {
        platform::Engine fresh;
        platform::SdlEventPump freshPump(fresh);
        EXPECT_TRUE(freshPump.handle(e));
        EXPECT_TRUE(fresh.quitRequested());
        EXPECT_EQ(fresh.exitCode(), 0);
    }
    // handle() returns true for the events that end the run, and false for an ordinary window
    // event such as a move.
    EXPECT_FALSE(pump.handle(windowEvent(SDL_WINDOWEVENT_MOVED)));
    EXPECT_FALSE(engine.quitRequested());
}

TEST_F(SdlEvents, FocusAndBackgroundPauseAndResume) {
    auto* recorder = engine.createObject("Recorder")->addComponent<PauseRecorder>();
    engine.step();
    // No step follows these events: the component hears of each pause from within handle() itself.
    pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    pump.handle(plain(SDL_APP_WILLENTERBACKGROUND));
    pump.handle(plain(SDL_APP_WILLENTERBACKGROUND));  // already paused: told once
    pump.handle(plain(SDL_APP_DIDENTERFOREGROUND));
    pump.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    pump.handle(windowEvent(SDL_WINDOWEVENT_RESTORED));
    // Seven events leave six entries, as the repeated move to the background adds none. Every pair
    // ends resumed, so the next one starts from a running application.
    EXPECT_EQ(recorder->pauses, (std::vector<bool>{true, false, true, false, true, false}));
}

}  // namespace

// A window showing the game's own canvas has no SDL renderer to map the pointer: the pump
// maps window points onto the canvas, through the letterbox.
TEST(SdlEventsOnTheCanvasWindow, ThePointerLandsOnTheCanvasWhereTheWindowShowsIt) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
    platform::EngineOptions options;
    options.headless = false;
    options.assetsRoot = std::getenv("WOBBLE_ASSETS") ? std::getenv("WOBBLE_ASSETS") : "";
    platform::Engine engine(options);
    auto& rs = platform::RenderSystem::install(engine, false, "pointer", platform::WindowDrawing::Canvas);
    ASSERT_TRUE(rs.ok()) << rs.error();
    platform::CanvasWindow* window = rs.graphics().canvasWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(rs.graphics().window(), 400, 400);  // wider than the canvas: bars left and right
    rs.drawFrame(engine);
    rs.graphics().present();
    platform::SdlEventPump pump{engine};
    // The canvas fills the height: 400 px for 1920, so 225 px wide, from x = 87.5.
    pump.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 200));
    engine.step();
    const Vec2 middle = engine.input().pointerPosition();
    // The tolerance of 6 is a little over one window pixel, which covers 4.8 canvas pixels.
    EXPECT_NEAR(middle.x, 540, 6);
    EXPECT_NEAR(middle.y, 960, 6);
    // 88 is the first whole window pixel inside the left edge at 87.5. It maps to 0.5 * 4.8 = 2.4,
    // which is within the tolerance of 0.
    pump.handle(mouseMotion(88, 0));
    engine.step();
    EXPECT_NEAR(engine.input().pointerPosition().x, 0, 6);
    EXPECT_NEAR(engine.input().pointerPosition().y, 0, 6);
}
