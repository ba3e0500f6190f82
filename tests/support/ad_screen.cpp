/*
 * Plays a player's taps by queueing pointer events and stepping the engine, with press and release
 * in separate frames, while PressCounter counts the frames in which a press reaches the game.
 */
#include "support/ad_screen.h"
#include "support/test_components.h"

namespace testsupport {

bool closeFullScreenAd(platform::Engine& engine, sdk::AdSimulation& ads, int maxFrames) {
    if (!engine.runUntil([&] { return ads.fullScreenClosable(); }, maxFrames)) return false;
    platform::Vec2 close;
    if (!ads.closeButtonCenter(close)) return false;
    engine.input().queuePointerDown(close);
    engine.step();
    engine.input().queuePointerUp(close);
    engine.step();
    // The ad must be gone by the release's frame.
    return ads.fullScreenAd() == nullptr;
}

void tap(platform::Engine& engine, platform::Vec2 screen) {
    engine.input().queuePointerDown(screen);
    engine.step();
    engine.input().queuePointerUp(screen);
    engine.runFrames(2);
}

void PressCounter::update() {
    if (engine().input().pointerPressed()) ++presses;
}

WOBBLE_TEST_COMPONENT(PressCounter)

}  // namespace testsupport
