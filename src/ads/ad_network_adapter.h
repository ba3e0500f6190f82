#pragma once
// What the mediation core asks of the adapter that serves a network name, and which
// adapter serves each name right now. The real adapters (src/ads/networks/) enter
// themselves here while they are their class's live instance; a test puts its own
// stand-ins in their place.
#include <string>
#include <string_view>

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

// By network name ("Admob", "Unity", "Facebook"); an entry never outlives its adapter.
namespace ad_networks {

void enter(std::string_view name, AdNetworkAdapter* adapter);
// Removes the entry only while it is still `adapter`'s.
void leave(std::string_view name, const AdNetworkAdapter* adapter);
AdNetworkAdapter* find(std::string_view name);

void enterNative(NativeAdSource* source);
void leaveNative(const NativeAdSource* source);
NativeAdSource* native();

}  // namespace ad_networks
}  // namespace wobble
