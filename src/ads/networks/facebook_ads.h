#pragma once
// The Audience Network adapter ("Facebook" in the sequences): banner, interstitial and
// rewarded video through the Audience-Network-style SDK layer. Created by the mediation
// core from FacebookAdsPrefab once the network is enabled; the first one stays for the
// whole run, a later copy removes itself. Every ad object it creates is registered with its
// scene object, through which the SDK calls back.
#include <memory>
#include <string>

#include "ads/ad_network_adapter.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "sdk/audience_network_sdk.h"

namespace wobble {

class FacebookAds : public platform::Component, public AdNetworkAdapter {
public:
    // The readiness flags belong to the adapter: a new load leaves them as they are.
    bool isLoadedInterstitial = false;
    bool isLoadedReward = false;
    // Requests from this device get test ads (a UUID, set in the template).
    std::string testDeviceId;

    static FacebookAds* instanceIn(const platform::Engine& engine);

    static void describe(platform::TypeBuilder<FacebookAds>& t);
    void awake() override;
    void start() override;
    void onDestroy() override;

    // Operations the mediation core calls.
    void LoadBanner();
    void HideBanner();
    void LoadInterstitial();
    void ShowInterstitial();
    void LoadRewardedVideo();
    void ShowRewardedVideo();

    // The current ad objects, for what watches the adapter (none before the first load).
    const sdk::audience::AdView* banner() const { return adViewBanner.get(); }
    const sdk::audience::InterstitialAd* interstitial() const { return interstitialAd.get(); }
    const sdk::audience::RewardedVideoAd* rewardedVideo() const { return rewardedVideoAd.get(); }

private:
    void loadBanner() override { LoadBanner(); }
    void takeBannerDown() override { HideBanner(); }
    void loadInterstitial() override { LoadInterstitial(); }
    void showInterstitial() override { ShowInterstitial(); }
    void loadRewarded() override { LoadRewardedVideo(); }
    void showRewarded() override { ShowRewardedVideo(); }
    // The shell's loader overlay, on this object.
    void startLoader();
    // A show the SDK refused: said, the overlay and the flag let go, the sequence started
    // over and the refused object ended.
    void interstitialShowRefused(const std::string& error, int object);
    void rewardedShowRefused(const std::string& error, int object);

    // Kept after its disposal: the next LoadBanner disposes the same view again.
    std::unique_ptr<sdk::audience::AdView> adViewBanner;
    // The latest of each kind; a new load replaces the object without disposing it.
    std::unique_ptr<sdk::audience::InterstitialAd> interstitialAd;
    std::unique_ptr<sdk::audience::RewardedVideoAd> rewardedVideoAd;
    // Which object of each kind is the current one (counted per creation).
    int interstitialObjects_ = 0;
    int rewardedObjects_ = 0;
    // The object of each kind asked to show last (0: none), whose failure is a refused show.
    int shownInterstitial_ = 0;
    int shownRewarded_ = 0;
};

}  // namespace wobble
