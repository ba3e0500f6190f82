#pragma once
// Fetches AdMob native ads and shows them in the game screen's native ad panel. Lives in
// the loading scene, before the mediation core asks for the first native ad; the first
// one stays for the whole run, a later copy removes itself.
#include "ads/ad_network_adapter.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace wobble {

class NativeAdsManager : public platform::Component, public NativeAdSource {
public:
    static inline platform::Ref<NativeAdsManager> instance;

    static void describe(platform::TypeBuilder<NativeAdsManager>& t);
    void awake() override;
    void onDestroy() override;

    // Asked by the mediation core when a native ad is due.
    void LoadNativeAd();

private:
    void loadNativeAd() override { LoadNativeAd(); }
};

}  // namespace wobble
