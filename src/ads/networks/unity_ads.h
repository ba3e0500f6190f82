#pragma once
// The Unity Ads adapter: banner, interstitial and rewarded ads by placement name through
// the Unity-Ads-style SDK layer. Created by the mediation core from UnityAdsPrefab once
// Unity Ads is enabled; the first one stays for the whole run, a later copy removes itself.
// It hears every SDK result itself, as the SDK's initialisation, load and show listener.
#include <string>

#include "ads/ad_network_adapter.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "sdk/unity_ads_sdk.h"

namespace wobble {

class UnityAds : public platform::Component,
                 public AdNetworkAdapter,
                 public sdk::unity_ads::InitializationListener,
                 public sdk::unity_ads::LoadListener,
                 public sdk::unity_ads::ShowListener {
public:
    using InitializationError = sdk::unity_ads::InitializationError;
    using LoadError = sdk::unity_ads::LoadError;
    using ShowError = sdk::unity_ads::ShowError;
    using ShowCompletionState = sdk::unity_ads::ShowCompletionState;

    // Settings of the template; the game id itself comes from the configuration record.
    std::string _androidGameId;
    std::string _iOSGameId;
    bool _testMode = true;
    std::string _gameId;
    std::string _androidAdUnitIdBanner = "Banner_Android";
    std::string _iOSAdUnitIdBanner = "Banner_iOS";
    std::string _adUnitIdBanner;
    std::string _androidAdUnitIdInterstitial = "Interstitial_Android";
    std::string _iOsAdUnitIdInterstitial = "Interstitial_iOS";
    std::string _adUnitIdInterstitial;
    std::string _androidAdUnitIdReward = "Rewarded_Android";
    std::string _iOSAdUnitIdReward = "Rewarded_iOS";
    std::string _adUnitIdReward;
    bool isInitialized = false;

    static UnityAds* instanceIn(const platform::Engine& engine);

    static void describe(platform::TypeBuilder<UnityAds>& t);
    void awake() override;
    void start() override;
    void onDestroy() override;

    void InitializeAds();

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

    // SDK listeners.
    void OnInitializationComplete() override;
    void OnInitializationFailed(InitializationError error, const std::string& message) override;
    void OnUnityAdsAdLoaded(const std::string& placement) override;
    void OnUnityAdsFailedToLoad(const std::string& placement, LoadError error, const std::string& message) override;
    void OnUnityAdsShowFailure(const std::string& placement, ShowError error, const std::string& message) override;
    void OnUnityAdsShowStart(const std::string& placement) override;
    void OnUnityAdsShowClick(const std::string& placement) override;
    void OnUnityAdsShowComplete(const std::string& placement, ShowCompletionState state) override;

private:
    void ShowBannerAd();
    void OnBannerLoaded();
    void OnBannerError(const std::string& message);
    void OnBannerClicked() {}
    void OnBannerShown() {}
    void OnBannerHidden() {}

    // A full-screen ad went away (closed or never opened): overlay down, the flag cleared soon.
    void fullScreenAdEnded();
    // The core's number of the load each placement was last asked for.
    int interstitialLoad_ = 0;
    int rewardLoad_ = 0;

    // Step 1 of every load routine: until the SDK has answered its initialisation.
    platform::Routine untilInitialized();

    void loadBanner() override { LoadBanner(); }
    void takeBannerDown() override { HideBannerAd(); }
    void loadInterstitial() override { LoadInterstitialAd(); }
    void showInterstitial() override { ShowInterstitialAd(); }
    void loadRewarded() override { LoadRewardAd(); }
    void showRewarded() override { ShowRewardAd(); }
};

}  // namespace wobble
