#include "ads/networks/facebook_ads.h"

#include "platform/core/engine.h"
#include "platform/core/singleton.h"
#include "platform/core/type_registry.h"

namespace wobble {

void FacebookAds::describe(platform::TypeBuilder<FacebookAds>&) {}

void FacebookAds::awake() {
    if (platform::keepFirstInstance(*this, Instance)) ad_networks::enter("Facebook", this);
}

void FacebookAds::onDestroy() { ad_networks::leave("Facebook", this); }

void FacebookAds::LoadBanner() {}
void FacebookAds::HideBanner() {}
void FacebookAds::LoadInterstitial() {}
void FacebookAds::ShowInterstitial() {}
void FacebookAds::LoadRewardedVideo() {}
void FacebookAds::ShowRewardedVideo() {}

WOBBLE_COMPONENT(FacebookAds)

}  // namespace wobble
