#pragma once
// The AdMob adapter: banner, interstitial, rewarded and app-open ads through the
// AdMob-style SDK layer. Created by the mediation core from AdmobAdsPrefab once AdMob is
// enabled; the first one stays for the whole run, a later copy removes itself.
#include "ads/ad_network_adapter.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace wobble {

class AdmobAds : public platform::Component, public AdNetworkAdapter {
public:
    static inline platform::Ref<AdmobAds> Instance;

    static void describe(platform::TypeBuilder<AdmobAds>& t);
    void awake() override;
    void onDestroy() override;

    // Operations the mediation core calls.
    void LoadBanner();
    void HideBanner();
    void LoadInterstitial();
    void ShowInterstitial();
    void LoadReward();
    void ShowReward();

private:
    void loadBanner() override { LoadBanner(); }
    void takeBannerDown() override { HideBanner(); }
    void loadInterstitial() override { LoadInterstitial(); }
    void showInterstitial() override { ShowInterstitial(); }
    void loadRewarded() override { LoadReward(); }
    void showRewarded() override { ShowReward(); }
};

}  // namespace wobble
