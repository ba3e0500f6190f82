#include "support/ad_screen.h"

namespace testsupport {

bool closeFullScreenAd(platform::Engine& engine, platform::AdSimulation& ads, int maxFrames) {
    if (!engine.runUntil([&] { return ads.fullScreenClosable(); }, maxFrames)) return false;
    platform::Vec2 close;
    if (!ads.closeButtonCenter(close)) return false;
    engine.input().queuePointerDown(close);
    engine.step();
    engine.input().queuePointerUp(close);
    engine.step();
    return ads.fullScreenAd() == nullptr;
}

}  // namespace testsupport
