#include "ads/networks/unity_ads.h"

#include "platform/core/engine.h"
#include "platform/core/singleton.h"
#include "platform/core/type_registry.h"

namespace wobble {

using platform::Routine;

void UnityAds::describe(platform::TypeBuilder<UnityAds>&) {}

void UnityAds::awake() {
    if (platform::keepFirstInstance(*this, Instance)) ad_networks::enter("Unity", this);
}

void UnityAds::onDestroy() { ad_networks::leave("Unity", this); }

void UnityAds::LoadBanner() { startRoutine(LoadBannerEn()); }
void UnityAds::HideBannerAd() {}
void UnityAds::LoadInterstitialAd() { startRoutine(InterstitialEn()); }
void UnityAds::ShowInterstitialAd() {}
void UnityAds::LoadRewardAd() { startRoutine(RewardEn()); }
void UnityAds::ShowRewardAd() {}

Routine UnityAds::LoadBannerEn() { co_return; }
Routine UnityAds::InterstitialEn() { co_return; }
Routine UnityAds::RewardEn() { co_return; }

WOBBLE_COMPONENT(UnityAds)

}  // namespace wobble
