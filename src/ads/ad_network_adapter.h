#pragma once
// What the mediation core asks of the adapter that serves a network name, and which
// adapter serves each name right now in an engine. The real adapters (src/ads/networks/)
// enter themselves here while they are their class's live instance; a test puts its own
// stand-ins in their place.
#include <string>
#include <string_view>

namespace platform {
class Engine;
}

namespace wobble {

class AdNetworkAdapter {
public:
    virtual void loadBanner() = 0;
    virtual void takeBannerDown() = 0;
    virtual void loadInterstitial() = 0;
    virtual void showInterstitial() = 0;
    virtual void loadRewarded() = 0;
    virtual void showRewarded() = 0;

protected:
    ~AdNetworkAdapter() = default;
};

class NativeAdSource {
public:
    virtual void loadNativeAd() = 0;

protected:
    ~NativeAdSource() = default;
};

// By network name ("Admob", "Unity", "Facebook"), one table per engine (a service of
// it); an entry never outlives its adapter.
namespace ad_networks {

void enter(platform::Engine& engine, std::string_view name, AdNetworkAdapter* adapter);
// Removes the entry only while it is still `adapter`'s.
void leave(platform::Engine& engine, std::string_view name, const AdNetworkAdapter* adapter);
AdNetworkAdapter* find(platform::Engine& engine, std::string_view name);

void enterNative(platform::Engine& engine, NativeAdSource* source);
void leaveNative(platform::Engine& engine, const NativeAdSource* source);
NativeAdSource* native(platform::Engine& engine);

}  // namespace ad_networks
}  // namespace wobble
