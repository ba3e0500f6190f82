/*
 * Adds the ad manager and the four network-side components to the given type registry by name,
 * then registers the report's ads section and the ad settings, which take no registry argument.
 */
#include "ads/ads_components.h"

#include "ads/ads_manager.h"
#include "ads/networks/admob_ads.h"
#include "ads/networks/facebook_ads.h"
#include "ads/networks/native_ads_manager.h"
#include "ads/networks/unity_ads.h"
#include "platform/core/type_registry.h"

namespace wobble {

void registerAdsComponents(platform::TypeRegistry& registry) {
    registry.add<AdsManager>("AdsManager");
    registry.add<AdmobAds>("AdmobAds");
    registry.add<FacebookAds>("FacebookAds");
    registry.add<NativeAdsManager>("NativeAdsManager");
    registry.add<UnityAds>("UnityAds");
    registerAdsReportSection();
    registerAdsSettings();
}

}  // namespace wobble
