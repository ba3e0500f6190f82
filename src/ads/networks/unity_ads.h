#pragma once
// The Unity Ads adapter: banner, interstitial and rewarded ads by placement name through
// the Unity-Ads-style SDK layer. Created by the mediation core from UnityAdsPrefab once
// Unity Ads is enabled; the first one stays for the whole run, a later copy removes itself.
#include "ads/ad_network_adapter.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace wobble {

class UnityAds : public platform::Component, public AdNetworkAdapter {
public:
    static inline platform::Ref<UnityAds> Instance;

    static void describe(platform::TypeBuilder<UnityAds>& t);
    void awake() override;
    void onDestroy() override;

    // Operations the mediation core calls. The loads start their routine on this object.
    void LoadBanner();
    void HideBannerAd();
    void LoadInterstitialAd();
    void ShowInterstitialAd();
    void LoadRewardAd();
    void ShowRewardAd();

    platform::Routine LoadBannerEn();
    platform::Routine InterstitialEn();
    platform::Routine RewardEn();

private:
    void loadBanner() override { LoadBanner(); }
    void takeBannerDown() override { HideBannerAd(); }
    void loadInterstitial() override { LoadInterstitialAd(); }
    void showInterstitial() override { ShowInterstitialAd(); }
    void loadRewarded() override { LoadRewardAd(); }
    void showRewarded() override { ShowRewardAd(); }
};

}  // namespace wobble
