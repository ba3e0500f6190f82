#pragma once
// Taps as a player makes them, for tests of ads on screen: closing the simulated
// full-screen ad, a tap anywhere, and a stand-in for the game that counts the presses it
// gets to see.
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "sdk/ad_simulation.h"

namespace testsupport {

// False when no closable ad came within `maxFrames`.
bool closeFullScreenAd(platform::Engine& engine, sdk::AdSimulation& ads, int maxFrames = 1200);

// Down and up at `screen`, then a few frames for what follows from it.
void tap(platform::Engine& engine, platform::Vec2 screen);

// The level under whatever is tapped: counts the presses that reach the game.
class PressCounter : public platform::Component {
public:
    int presses = 0;
    static void describe(platform::TypeBuilder<PressCounter>&) {}
    void update() override;
};

}  // namespace testsupport
