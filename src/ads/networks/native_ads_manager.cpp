#include "ads/networks/native_ads_manager.h"

#include "platform/core/engine.h"
#include "platform/core/singleton.h"
#include "platform/core/type_registry.h"

namespace wobble {

void NativeAdsManager::describe(platform::TypeBuilder<NativeAdsManager>&) {}

void NativeAdsManager::awake() {
    if (platform::keepFirstInstance(*this, instance)) ad_networks::enterNative(this);
}

void NativeAdsManager::onDestroy() { ad_networks::leaveNative(this); }

void NativeAdsManager::LoadNativeAd() {}

WOBBLE_COMPONENT(NativeAdsManager)

}  // namespace wobble
