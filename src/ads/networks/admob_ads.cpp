/*
 * Loads and shows AdMob's ads for the mediation core and asks it for the next interstitial or
 * rewarded ad when one fails or ends. Such a load carries the core's current load number, and its
 * answer counts only while the core still accepts that number. The app-open ad runs in a loop of
 * its own: initialization loads the first, its close or failure to open loads the next, and a
 * return to the foreground can show it. The core has to be alive before an ad is loaded, because
 * the placement ids are read from its record.
 */
#include "ads/networks/admob_ads.h"

#include <cctype>
#include <sstream>

#include "ads/ads_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/core/type_registry.h"
#include "shell/ddol_manager.h"

namespace wobble {

namespace admob = sdk::admob;

namespace {

// Dereferences the instance unchecked, so the core must be alive here. Callbacks that can arrive
// late, such as load answers, test instanceIn themselves before they call this.
AdsManager& core(const platform::Engine& engine) { return *AdsManager::instanceIn(engine); }

// A placement id of the record's AdMob entry, read at each load; empty when absent.
std::string placement(const platform::Engine& engine, std::optional<std::string> Admob::*id) {
    const Root& config = core(engine).AdsConfig;
    if (!config.PLACEMENT || !config.PLACEMENT->Admob) return {};
    return ((*config.PLACEMENT->Admob).*id).value_or(std::string());
}

bool gameStarted(const platform::Engine& engine) {
    DDOL_Manager* shell = DDOL_Manager::instanceIn(engine);
    return !shell || shell->isGameStart;
}

void setGameStart(const platform::Engine& engine) {
    if (DDOL_Manager* shell = DDOL_Manager::instanceIn(engine)) shell->isGameStart = true;
}

void hideLoader(const platform::Engine& engine) {
    if (DDOL_Manager* shell = DDOL_Manager::instanceIn(engine))
        if (platform::GameObject* loader = shell->Loader.get()) loader->setActive(false);
}

bool isTestDeviceId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

AdmobAds* AdmobAds::instanceIn(const platform::Engine& engine) { return platform::instanceIn<AdmobAds>(engine); }

void AdmobAds::describe(platform::TypeBuilder<AdmobAds>& t) {
    t.field("testDeviceId", &AdmobAds::testDeviceId)
        .method("LoadAppOpen", &AdmobAds::LoadAppOpen)
        .method("ShowAppOpen", &AdmobAds::ShowAppOpen);
}

void AdmobAds::PrintStatus(std::string_view msg) { platform::log::info(std::string("777F Admob - ") += msg); }
void AdmobAds::PrintWarning(std::string_view msg) { platform::log::warning(std::string("777F Admob - ") += msg); }

// --- life -----------------------------------------------------------------------------------

void AdmobAds::awake() {
    if (platform::keepFirstInstance(*this)) ad_networks::enter(engine(), "Admob", this);
}

void AdmobAds::start() {
    if (instanceIn(engine()) != this) return;  // a copy on its way out
    InitializeSdk();
}

void AdmobAds::onDestroy() { ad_networks::leave(engine(), "Admob", this); }

void AdmobAds::InitializeSdk() {
    // The flag is set only by a successful answer, so a failed initialization leaves the way open
    // for a later call.
    if (_isInitialized) return;
    admob::MobileAds::setiOSAppPauseOnBackground(true);
    admob::MobileAds::setRaiseAdEventsOnMainThread(true);
    if (!isTestDeviceId(testDeviceId))
        PrintWarning("the test device id \"" + testDeviceId + "\" is not 32 hexadecimal digits");
    // Set ahead of initialize, so that the first request, the app-open load made in the callback,
    // already goes out with the test devices.
    admob::MobileAds::setRequestConfiguration({{"SIMULATOR", testDeviceId}});
    // The answer can come after this component has been destroyed. The reference then tests false,
    // and only the process-wide flag is set.
    platform::Ref<AdmobAds> self(this);
    admob::MobileAds::initialize([self](const admob::InitializationStatus* status) {
        if (!status) {
            PrintWarning("Google Mobile Ads initialization failed.");
            return;
        }
        if (status->adapterStatusMap)
            for (const auto& [name, adapter] : *status->adapterStatusMap)
                platform::log::info("Adapter " + name + " is " + admob::adapterStateName(adapter.initializationState));
        _isInitialized = true;
        if (self) self->LoadAppOpen();
    });
}

// --- banner ---------------------------------------------------------------------------------

void AdmobAds::LoadBanner() {
    const std::string id = placement(engine(), &Admob::Banner1);
    if (_bannerView) DestroyBanner();
    const admob::AdPosition position =
        core(engine()).AdsConfig.app_dualAds == 1 ? admob::AdPosition::Top : admob::AdPosition::Bottom;
    _bannerView = std::make_unique<admob::BannerView>(id, admob::AdSize::banner(), position);
    PrintStatus("Loading banner ad.");
    _bannerView->loadAd({});
}

void AdmobAds::ShowBanner() {
    if (!_bannerView) return;
    PrintStatus("Showing banner view.");
    _bannerView->show();
}

void AdmobAds::HideBanner() {
    // Hiding keeps the view, so ShowBanner can bring the same one back; LoadBanner is what
    // replaces it.
    if (!_bannerView) return;
    PrintStatus("Hiding banner view.");
    _bannerView->hide();
}

void AdmobAds::DestroyBanner() {
    if (!_bannerView) return;
    PrintStatus("Destroying banner view.");
    _bannerView->destroy();
    _bannerView.reset();
}

// --- interstitial -----------------------------------------------------------------------------

void AdmobAds::LoadInterstitial() {
    const std::string id = placement(engine(), &Admob::Interstitial1);
    if (_interstitialAd) DestroyInterstitial();
    platform::log::info("Loading interstitial ad.");
    platform::Ref<AdmobAds> self(this);
    // Taken now and captured by value, because the core's number can change before the answer
    // comes. If this is load 4 and the core times out and moves on to load 5, the answer still
    // says 4 and is turned down.
    const int load = core(engine()).currentLoad(AdsManager::Kind::Interstitial);
    admob::InterstitialAd::load(id, {}, [self, load](std::unique_ptr<admob::InterstitialAd> ad, const admob::AdError* error) {
        AdmobAds* me = self.get();
        if (!me || !AdsManager::instanceIn(me->engine())) return;
        if (!core(me->engine()).acceptLoadAnswer(AdsManager::Kind::Interstitial, load, "Admob")) {
            // A late ad has no owner, so it is ended here and the one currently held, if there is
            // one, stays untouched.
            if (ad) ad->destroy();
            return;
        }
        // A missing ad and a reported error both count as a failed load. This asks the core with
        // alter true, while the end of a show asks with false.
        if (!ad || error) {
            core(me->engine()).InterstitialRequest(true);
            PrintWarning("Unexpected error: Interstitial load event fired with null ad and null error.");
            return;
        }
        platform::log::info("Interstitial ad loaded with response : " + ad->responseInfo());
        me->_interstitialAd = std::move(ad);
        // The handlers go on before the start-up show below, which could otherwise close or fail
        // with nobody listening and leave the loading screen waiting.
        me->RegisterEventHandlers(*me->_interstitialAd);
        // The start-up interstitial is shown as soon as it loads, but only while the game has not
        // started; one that arrives later is kept for an ordinary show request.
        if (core(me->engine()).isOpenInt() && !gameStarted(me->engine())) core(me->engine()).InterstitialAdsShow(false, 0);
    });
}

void AdmobAds::ShowInterstitial() {
    if (_interstitialAd && _interstitialAd->canShowAd()) {
        // Raised before the show, so that a pause and return caused by the ad itself does not open
        // an app-open ad over it.
        core(engine()).isAdShowing = true;
        PrintStatus("Showing interstitial ad.");
        _interstitialAd->show();
        DDOL_Manager::showLoaderFrom(*this);
        return;
    }
    // Nothing will open and so nothing will close: the start-up phase is released here, or it
    // could wait for an end that never comes. The core is then asked for a fresh load.
    StartUpRelease(engine());
    core(engine()).InterstitialRequest(false);
    PrintStatus("Interstitial ad is not ready yet.");
}

void AdmobAds::DestroyInterstitial() {
    if (!_interstitialAd) return;
    PrintStatus("Destroying interstitial ad.");
    _interstitialAd->destroy();
    _interstitialAd.reset();
}

void AdmobAds::logFullScreenEvents(admob::FullScreenAd& ad, const char* what) {
    const std::string name = what;
    ad.onAdPaid = [name](const admob::AdValue& v) {
        PrintStatus(name + " paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
    };
    ad.onAdImpressionRecorded = [name] { PrintStatus(name + " recorded an impression."); };
    ad.onAdClicked = [name] { PrintStatus(name + " was clicked."); };
    ad.onAdFullScreenContentOpened = [name] { PrintStatus(name + " full screen content opened."); };
}

void AdmobAds::RegisterEventHandlers(admob::InterstitialAd& ad) {
    logFullScreenEvents(ad, "Interstitial ad");
    ad.onAdFullScreenContentClosed = [this] {
        StartUpRelease(engine());
        core(engine()).InterstitialRequest(false);
        // The routine comes from the core but runs on this component, so it is also tied to the
        // core and ends if the core dies first.
        startRoutine(core(engine()).AllowAppOpen(), platform::alsoEndWhenDead(core(engine())));
        hideLoader(engine());
        PrintStatus("Interstitial ad full screen content closed.");
    };
    // An ad that could not open sends no close, so the failure does the same work: release, next
    // request, loader down, AllowAppOpen.
    ad.onAdFullScreenContentFailed = [this](const admob::AdError& error) {
        StartUpRelease(engine());
        core(engine()).InterstitialRequest(false);
        hideLoader(engine());
        startRoutine(core(engine()).AllowAppOpen(), platform::alsoEndWhenDead(core(engine())));
        PrintWarning("Interstitial ad failed to open full screen content with error : " + error.message);
    };
}

// --- rewarded ---------------------------------------------------------------------------------

void AdmobAds::LoadReward() {
    const std::string id = placement(engine(), &Admob::RewardedVideo1);
    if (_rewardedAd) DestroyReward();
    PrintStatus("Loading rewarded ad.");
    platform::Ref<AdmobAds> self(this);
    const int load = core(engine()).currentLoad(AdsManager::Kind::Reward);
    admob::RewardedAd::load(id, {}, [self, load](std::unique_ptr<admob::RewardedAd> ad, const admob::AdError* error) {
        AdmobAds* me = self.get();
        if (!me || !AdsManager::instanceIn(me->engine())) return;
        if (!core(me->engine()).acceptLoadAnswer(AdsManager::Kind::Reward, load, "Admob")) {
            if (ad) ad->destroy();
            return;
        }
        if (!ad || error) {
            core(me->engine()).RewardRequest(true);
            PrintWarning("Rewarded ad failed to load an ad with error");
            return;
        }
        PrintStatus("Rewarded ad loaded with response : " + ad->responseInfo());
        me->_rewardedAd = std::move(ad);
        me->RegisterEventHandlers(*me->_rewardedAd);
    });
}

void AdmobAds::ShowReward() {
    if (_rewardedAd && _rewardedAd->canShowAd()) {
        DDOL_Manager::showLoaderFrom(*this);
        core(engine()).isAdShowing = true;
        platform::log::info("Showing rewarded ad.");
        // This callback only writes the reward to the log; the follow-up work hangs on the
        // handlers registered when the ad loaded.
        _rewardedAd->show([](const admob::Reward& reward) {
            std::ostringstream text;
            text << "Rewarded ad granted a reward: " << reward.amount << " " << reward.type;
            PrintStatus(text.str());
        });
        return;
    }
    core(engine()).RewardRequest(false);
    PrintStatus("Rewarded ad is not ready yet.");
}

void AdmobAds::DestroyReward() {
    if (!_rewardedAd) return;
    PrintStatus("Destroying rewarded ad.");
    _rewardedAd->destroy();
    _rewardedAd.reset();
}

void AdmobAds::RegisterEventHandlers(admob::RewardedAd& ad) {
    logFullScreenEvents(ad, "Rewarded ad");
    ad.onAdFullScreenContentClosed = [this] {
        core(engine()).RewardRequest(false);
        startRoutine(core(engine()).AllowAppOpen(), platform::alsoEndWhenDead(core(engine())));
        hideLoader(engine());
        PrintStatus("Rewarded ad full screen content closed.");
    };
    ad.onAdFullScreenContentFailed = [this](const admob::AdError& error) {
        core(engine()).RewardRequest(false);
        hideLoader(engine());
        startRoutine(core(engine()).AllowAppOpen(), platform::alsoEndWhenDead(core(engine())));
        PrintWarning("Rewarded ad failed to open full screen content with error : " + error.message);
    };
}

// --- app open ---------------------------------------------------------------------------------

void AdmobAds::LoadAppOpen() {
    const std::string id = placement(engine(), &Admob::AppOpen1);
    if (_appOpenAd) DestroyAppOpen();
    PrintStatus("Loading app open ad.");
    platform::Ref<AdmobAds> self(this);
    // No load number is taken, since the core's kinds do not include app-open ads. If the adapter
    // or the core is gone, the ad is freed with its unique_ptr.
    admob::AppOpenAd::load(id, admob::ScreenOrientation::Portrait, {},
                           [self](std::unique_ptr<admob::AppOpenAd> ad, const admob::AdError* error) {
                               if (AdmobAds* me = self.get(); me && AdsManager::instanceIn(me->engine()))
                                   me->onAppOpenLoaded(std::move(ad), error);
                           });
}

void AdmobAds::firstAppOpenResult() {
    if (isFirstTimeAppOpen || !core(engine()).isAppOpen()) return;
    isFirstTimeAppOpen = true;
    setGameStart(engine());
}

void AdmobAds::onAppOpenLoaded(std::unique_ptr<admob::AppOpenAd> ad, const admob::AdError* error) {
    if (error) {
        firstAppOpenResult();
        PrintWarning("App open ad failed to load an ad with error : " + error->message);
        return;
    }
    if (!ad) {
        firstAppOpenResult();
        PrintWarning("Unexpected error: App open ad load event fired with  null ad and null error.");
        return;
    }
    platform::log::info("App open ad loaded with response : " + ad->responseInfo());
    _appOpenAd = std::move(ad);
    if (!isFirstTimeAppOpen && core(engine()).isAppOpen()) {
        // Set before the show: ShowAppOpen can start another load, and the answer to that one must
        // not count as the start-up ad again.
        isFirstTimeAppOpen = true;
        ShowAppOpen();  // the start-up app-open ad
    }
    // Also reached when no start-up app-open ad is configured. The ad is then just held, and the
    // flag lets onApplicationPause show it at a later return.
    isFirstTimeAppOpen = true;
    // The show above may have replaced the ad (it reloads one that cannot show).
    if (_appOpenAd) RegisterEventHandlers(*_appOpenAd);
}

void AdmobAds::ShowAppOpen() {
    if (core(engine()).isAdShowing) return;
    if (_appOpenAd && _appOpenAd->canShowAd()) {
        PrintStatus("Showing app open ad.");
        // Both notes come before show(), so that a failure raised inside it finds the flag set and
        // appOpenEnded passes the end on.
        appOpenUp_ = true;
        core(engine()).noteAppOpenShown(true);
        _appOpenAd->show();
        return;
    }
    // With nothing to show, the loading screen must not wait, so the game may start; the load
    // below prepares an ad for a later return.
    setGameStart(engine());
    PrintStatus("App open ad is not ready yet.");
    LoadAppOpen();
}

void AdmobAds::appOpenEnded() {
    // One showing can end twice over: the close handler calls this, then LoadAppOpen destroys the
    // same ad and comes here again. The flag makes the second call do nothing, so the core hears a
    // single false for the true it was sent.
    if (!appOpenUp_) return;
    appOpenUp_ = false;
    core(engine()).noteAppOpenShown(false);
}

void AdmobAds::DestroyAppOpen() {
    if (!_appOpenAd) return;
    // Destroying an ad that is still up must count as its end, or appOpenUp_ would stay set and
    // returns to the foreground would be ignored.
    appOpenEnded();
    PrintStatus("Destroying app open ad.");
    _appOpenAd->destroy();
    _appOpenAd.reset();
}

void AdmobAds::RegisterEventHandlers(admob::AppOpenAd& ad) {
    logFullScreenEvents(ad, "App open ad");
    ad.onAdFullScreenContentClosed = [this] {
        appOpenEnded();
        PrintStatus("App open ad full screen content closed.");
        if (core(engine()).isAppOpen()) setGameStart(engine());
        LoadAppOpen();
    };
    ad.onAdFullScreenContentFailed = [this](const admob::AdError& error) {
        appOpenEnded();
        PrintWarning("App open ad failed to open full screen content with error : " + error.message);
        if (core(engine()).isAppOpen()) setGameStart(engine());
        LoadAppOpen();
    };
}

// --- return to the foreground -----------------------------------------------------------------

void AdmobAds::onApplicationPause(bool paused) {
    if (paused || instanceIn(engine()) != this) return;
    if (!isFirstTimeAppOpen) return;
    if (!AdsManager::instanceIn(engine())) return;
    if (appOpenUp_) return;  // back from our own app-open ad
    AdsManager& ads = core(engine());
    if (ads.isAdShowing) return;  // an interstitial or rewarded ad has just closed, or shows
    // The flag excuses one return and is used up by it: the player comes back from the link
    // without an ad, and the next return can show one. The test stands below isAdShowing, so a
    // return stopped there leaves the flag set.
    if (ads.isClicked) {
        ads.isClicked = false;  // back from the update button's link
        return;
    }
    ShowAppOpen();
}

}  // namespace wobble
