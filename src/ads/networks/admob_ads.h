#pragma once
// The AdMob adapter: banner, interstitial, rewarded and app-open ads through the
// AdMob-style SDK layer. Created by the mediation core from AdmobAdsPrefab once AdMob is
// enabled; the first one stays for the whole run, a later copy removes itself. The
// app-open ad is this network's own: once at start-up when the record asks for it, then
// at every return to the foreground.
#include <memory>
#include <string>
#include <string_view>

#include "ads/ad_network_adapter.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "sdk/admob_sdk.h"

namespace wobble {

class AdmobAds : public platform::Component, public AdNetworkAdapter {
public:
    // Once per process, as the SDK initialises once per process.
    static inline bool _isInitialized = false;
    static AdmobAds* instanceIn(const platform::Engine& engine);
    bool isFirstTimeAppOpen = false;

    // The one test device id (32 hex digits) besides the simulator; a template setting.
    std::string testDeviceId;

    static void describe(platform::TypeBuilder<AdmobAds>& t);
    void awake() override;
    void start() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    // Operations the mediation core calls.
    void LoadBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void LoadInterstitial();
    void ShowInterstitial();
    void DestroyInterstitial();
    void LoadReward();
    void ShowReward();
    void DestroyReward();
    // The app-open ad: loaded and shown by the adapter itself.
    void LoadAppOpen();
    void ShowAppOpen();
    void DestroyAppOpen();

    // What the adapter holds, for the game's own checks.
    const sdk::admob::BannerView* bannerView() const { return _bannerView.get(); }
    const sdk::admob::InterstitialAd* interstitialAd() const { return _interstitialAd.get(); }
    const sdk::admob::RewardedAd* rewardedAd() const { return _rewardedAd.get(); }
    const sdk::admob::AppOpenAd* appOpenAd() const { return _appOpenAd.get(); }

private:
    void loadBanner() override { LoadBanner(); }
    void takeBannerDown() override { HideBanner(); }
    void loadInterstitial() override { LoadInterstitial(); }
    void showInterstitial() override { ShowInterstitial(); }
    void loadRewarded() override { LoadReward(); }
    void showRewarded() override { ShowReward(); }

    void RegisterEventHandlers(sdk::admob::InterstitialAd& ad);
    void RegisterEventHandlers(sdk::admob::RewardedAd& ad);
    void RegisterEventHandlers(sdk::admob::AppOpenAd& ad);
    // The four events every full-screen kind only logs, under the kind's name.
    static void logFullScreenEvents(sdk::admob::FullScreenAd& ad, const char* what);
    void InitializeSdk();
    void onAppOpenLoaded(std::unique_ptr<sdk::admob::AppOpenAd> ad, const sdk::admob::AdError* error);
    // The first app-open load result while the start-up app-open ad is configured lets
    // the loading screen go on.
    void firstAppOpenResult();
    // The app-open ad came down (closed, failed or destroyed): the core hears it once.
    void appOpenEnded();
    bool appOpenUp_ = false;

    static void PrintStatus(std::string_view msg);
    static void PrintWarning(std::string_view msg);

    std::unique_ptr<sdk::admob::BannerView> _bannerView;
    std::unique_ptr<sdk::admob::InterstitialAd> _interstitialAd;
    std::unique_ptr<sdk::admob::RewardedAd> _rewardedAd;
    std::unique_ptr<sdk::admob::AppOpenAd> _appOpenAd;
};

}  // namespace wobble
