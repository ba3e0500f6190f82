#include "ads/networks/admob_ads.h"

#include "platform/core/engine.h"
#include "platform/core/singleton.h"
#include "platform/core/type_registry.h"

namespace wobble {

void AdmobAds::describe(platform::TypeBuilder<AdmobAds>&) {}

void AdmobAds::awake() {
    if (platform::keepFirstInstance(*this, Instance)) ad_networks::enter("Admob", this);
}

void AdmobAds::onDestroy() { ad_networks::leave("Admob", this); }

void AdmobAds::LoadBanner() {}
void AdmobAds::HideBanner() {}
void AdmobAds::LoadInterstitial() {}
void AdmobAds::ShowInterstitial() {}
void AdmobAds::LoadReward() {}
void AdmobAds::ShowReward() {}

WOBBLE_COMPONENT(AdmobAds)

}  // namespace wobble
