#pragma once
// Fetches AdMob native ads and shows them in the game screen's native ad panel. Lives in
// the loading scene, before the mediation core asks for the first native ad; the first
// one stays for the whole run, a later copy removes itself.
#include <functional>
#include <memory>

#include "ads/ad_network_adapter.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "sdk/admob_native.h"

namespace platform {
class RawImage;
class TextLabel;
}  // namespace platform

namespace wobble {

// The game screen's native ad panel: the icon (whose parent is the panel) and its texts.
// No icon: there is no panel to show an ad in.
struct NativeAdPanel {
    platform::RawImage* icon = nullptr;
    platform::TextLabel* headline = nullptr;
    platform::TextLabel* body = nullptr;
    platform::TextLabel* store = nullptr;
};

class NativeAdsManager : public platform::Component, public NativeAdSource {
public:
    static NativeAdsManager* instanceIn(const platform::Engine& engine);
    // The panel on screen now in an engine. The game screen sits above the ads and fills
    // this in when its controller wakes.
    static std::function<NativeAdPanel()>& panel(platform::Engine& engine);

    static void describe(platform::TypeBuilder<NativeAdsManager>& t);
    void awake() override;
    void start() override;
    void onDestroy() override;

    // Asked by the mediation core when a native ad is due.
    void LoadNativeAd();
    // Fills the game screen's panel from the latest ad and shows it.
    void ShowNativeAd();

    void HandleNativeAdLoaded(sdk::admob::AdLoader& sender, const sdk::admob::NativeAdEventArgs& args);
    void HandleNativeAdFailedToLoad(sdk::admob::AdLoader& sender,
                                    const sdk::admob::AdFailedToLoadEventArgs& args);
    void HandleNativeAdClicked(sdk::admob::AdLoader& sender, const sdk::admob::EventArgs& args);

    // The ad on the panel (or last delivered), for tests and the report.
    const sdk::admob::NativeAd* currentAd() const { return nativeAd.get(); }

private:
    void loadNativeAd() override { LoadNativeAd(); }

    std::shared_ptr<sdk::admob::NativeAd> nativeAd;
};

}  // namespace wobble
