#pragma once
// The Audience Network adapter ("Facebook" in the sequences): banner, interstitial and
// rewarded video through the Audience-Network-style SDK layer. Created by the mediation
// core from FacebookAdsPrefab once the network is enabled; the first one stays for the
// whole run, a later copy removes itself.
#include "ads/ad_network_adapter.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace wobble {

class FacebookAds : public platform::Component, public AdNetworkAdapter {
public:
    static inline platform::Ref<FacebookAds> Instance;

    static void describe(platform::TypeBuilder<FacebookAds>& t);
    void awake() override;
    void onDestroy() override;

    // Operations the mediation core calls.
    void LoadBanner();
    void HideBanner();
    void LoadInterstitial();
    void ShowInterstitial();
    void LoadRewardedVideo();
    void ShowRewardedVideo();

private:
    void loadBanner() override { LoadBanner(); }
    void takeBannerDown() override { HideBanner(); }
    void loadInterstitial() override { LoadInterstitial(); }
    void showInterstitial() override { ShowInterstitial(); }
    void loadRewarded() override { LoadRewardedVideo(); }
    void showRewarded() override { ShowRewardedVideo(); }
};

}  // namespace wobble
