#include "ads/networks/native_ads_manager.h"

#include <utility>

#include "ads/ads_manager.h"
#include "platform/core/color_parse.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/core/type_registry.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace wobble {

namespace admob = sdk::admob;

namespace {

struct PanelSource {
    std::function<NativeAdPanel()> widgets;
};

}  // namespace

std::function<NativeAdPanel()>& NativeAdsManager::panel(platform::Engine& engine) {
    return engine.serviceOrMake<PanelSource>().widgets;
}

NativeAdsManager* NativeAdsManager::instanceIn(const platform::Engine& engine) { return platform::instanceIn<NativeAdsManager>(engine); }

void NativeAdsManager::describe(platform::TypeBuilder<NativeAdsManager>& t) {
    t.method("LoadNativeAd", &NativeAdsManager::LoadNativeAd);
}

void NativeAdsManager::awake() {
    if (platform::keepFirstInstance(*this)) ad_networks::enterNative(engine(), this);
}

void NativeAdsManager::start() {
    if (instanceIn(engine()) != this) return;  // a copy on its way out
    // Nothing waits for the outcome: a native load before it ends simply takes longer.
    admob::MobileAds::initialize([](const admob::InitializationStatus*) {});
}

void NativeAdsManager::onDestroy() { ad_networks::leaveNative(engine(), this); }

void NativeAdsManager::LoadNativeAd() {
    std::string unitId;
    if (AdsManager* core = AdsManager::instanceIn(engine())) {
        const Root& config = core->AdsConfig;
        if (config.PLACEMENT && config.PLACEMENT->Admob) unitId = config.PLACEMENT->Admob->Native1.value_or("");
    }
    // A loader per request: an earlier one still out keeps going and shows its ad too.
    std::shared_ptr<admob::AdLoader> loader = admob::AdLoader::Builder(unitId).forNativeAd().build();
    platform::Ref<NativeAdsManager> self(this);
    loader->onNativeAdLoaded = [self](admob::AdLoader& sender, const admob::NativeAdEventArgs& args) {
        if (self) self->HandleNativeAdLoaded(sender, args);
    };
    loader->onAdFailedToLoad = [self](admob::AdLoader& sender, const admob::AdFailedToLoadEventArgs& args) {
        if (self) self->HandleNativeAdFailedToLoad(sender, args);
    };
    loader->onNativeAdClicked = [self](admob::AdLoader& sender, const admob::EventArgs& args) {
        if (self) self->HandleNativeAdClicked(sender, args);
    };
    loader->loadAd(admob::AdRequest{});
}

void NativeAdsManager::HandleNativeAdLoaded(admob::AdLoader&, const admob::NativeAdEventArgs& args) {
    // The panel still shows the earlier ad's icon until the new one is in.
    std::shared_ptr<admob::NativeAd> previous = std::exchange(nativeAd, args.nativeAd);
    ShowNativeAd();
}

void NativeAdsManager::HandleNativeAdFailedToLoad(admob::AdLoader&, const admob::AdFailedToLoadEventArgs&) {
    platform::log::warning("Native Ad Failed to load");
}

void NativeAdsManager::HandleNativeAdClicked(admob::AdLoader&, const admob::EventArgs&) {}

void NativeAdsManager::ShowNativeAd() {
    const auto& source = panel(engine());
    const NativeAdPanel widgets = source ? source() : NativeAdPanel{};
    platform::RawImage* icon = widgets.icon;
    // Outside the game scene there is no panel: the ad waits for the next level's request.
    if (!icon || !nativeAd) return;
    platform::GameObject* panel = icon->gameObject().parent();
    if (!panel) return;
    panel->setActive(true);

    // A colour that does not read leaves the panel transparent black; the ad still shows.
    platform::Color color = platform::Color::clear();
    if (AdsManager* core = AdsManager::instanceIn(engine()))
        platform::tryParseHtmlColor(core->AdsConfig.app_nativeColor.value_or(""), color);
    if (auto* background = panel->getComponent<platform::UiImage>()) background->setColor(color);

    icon->setTexture(nativeAd->getIconTexture());
    if (widgets.headline) widgets.headline->setText(nativeAd->getHeadlineText());
    if (widgets.body) widgets.body->setText(nativeAd->getBodyText());
    if (widgets.store) widgets.store->setText(nativeAd->getStore());

    nativeAd->registerIconImageGameObject(&icon->gameObject());
    if (widgets.headline) nativeAd->registerHeadlineTextGameObject(&widgets.headline->gameObject());
    if (widgets.body) nativeAd->registerBodyTextGameObject(&widgets.body->gameObject());
    if (widgets.store) nativeAd->registerStoreGameObject(&widgets.store->gameObject());
}

}  // namespace wobble
