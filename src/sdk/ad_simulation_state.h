#pragma once
// Inside the ad simulation: what it keeps about one ad object. Not for the SDK layers.
#include <functional>
#include <string>
#include <vector>

#include "sdk/ad_simulation.h"

namespace sdk {

struct SimulatedAd::State {
    AdSimulation* sim = nullptr;   // null once the simulation is gone
    SimulatedAd* owner = nullptr;
    std::string network;
    AdKind kind = AdKind::Interstitial;
    std::string placementId;
    int serial = 0;

    bool loading = false;
    bool loaded = false;
    bool shown = false;     // full-screen: this load has been put on screen (or is about to be)
    double loadedAt = 0;    // device clock
    int loadNumber = 0;
    AdEnding ending = AdEnding::None;

    bool bannerWanted = false;
    bool bannerOnScreen = false;
    BannerPosition position = BannerPosition::Bottom;
    BannerSize size;
    std::string label;  // the banner's or full-screen ad's second line, built once

    NativeAdContent native;
    struct TapArea {
        const void* key;
        std::function<bool(platform::Vec2)> contains;
    };
    std::vector<TapArea> tapAreas;  // natives: where a tap is this ad's click

    const AdKindBehaviour& behaviour() const { return sim->settings().network(network).kind(kind); }
    bool expired() const { return sim && sim->clock() - loadedAt > behaviour().expirySeconds; }
};

}  // namespace sdk
