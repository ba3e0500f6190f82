#pragma once
// Closing the simulated full-screen ad as a player does: waits for its close button and
// taps it.
#include "platform/core/engine.h"
#include "platform/sdk/ad_simulation.h"

namespace testsupport {

// False when no closable ad came within `maxFrames`.
bool closeFullScreenAd(platform::Engine& engine, platform::AdSimulation& ads, int maxFrames = 1200);

}  // namespace testsupport
