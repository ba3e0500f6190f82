/*
 * Serves Audience Network ads to the mediation core: a banner shows itself once loaded, while
 * interstitials and rewarded videos wait for a show call. Those two kinds each keep one current ad
 * object, a loaded flag that a show uses up, and a running object number that ties a callback to
 * the object it came from. Their load answers also carry the core's load number. Failures and
 * closes lead back to the core's request methods, which may start the next load at once. The core
 * has to be alive for loads, shows and their callbacks.
 */
#include "ads/networks/facebook_ads.h"

#include <cctype>

#include "ads/ads_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/core/type_registry.h"
#include "shell/ddol_manager.h"

namespace wobble {

namespace audience = sdk::audience;

namespace {

AdsManager& core(const platform::Engine& engine) { return *AdsManager::instanceIn(engine); }

// A placement id of the record's Audience Network entry, read at each load; empty when absent.
std::string placement(const platform::Engine& engine, std::optional<std::string> asFacebook::*id) {
    const Root& config = core(engine).AdsConfig;
    if (!config.PLACEMENT || !config.PLACEMENT->Facebook) return {};
    return ((*config.PLACEMENT->Facebook).*id).value_or(std::string());
}

bool gameStarted(const platform::Engine& engine) {
    DDOL_Manager* shell = DDOL_Manager::instanceIn(engine);
    return !shell || shell->isGameStart;
}

void hideLoader(const platform::Engine& engine) {
    if (DDOL_Manager* shell = DDOL_Manager::instanceIn(engine))
        if (platform::GameObject* loader = shell->Loader.get()) loader->setActive(false);
}

// 8-4-4-4-12 hexadecimal digits.
bool isUuid(const std::string& id) {
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        // The dash positions follow from the group lengths: 8, then 8+1+4 = 13, 13+1+4 = 18 and
        // 18+1+4 = 23; the last 12 digits end at index 35.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
    }
    return true;
}

}  // namespace

void FacebookAds::startLoader() {
    DDOL_Manager::showLoaderFrom(*this);
}

namespace {

void info(const std::string& text) { platform::log::info("FB - " + text); }
void warning(const std::string& text) { platform::log::warning("FB - " + text); }

}  // namespace

FacebookAds* FacebookAds::instanceIn(const platform::Engine& engine) { return platform::instanceIn<FacebookAds>(engine); }

void FacebookAds::describe(platform::TypeBuilder<FacebookAds>& t) {
    t.field("testDeviceId", &FacebookAds::testDeviceId);
}

// --- life -----------------------------------------------------------------------------------

void FacebookAds::awake() {
    if (platform::keepFirstInstance(*this)) ad_networks::enter(engine(), "Facebook", this);
    // A copy on its way out still names the test device, as the first one did.
    if (!isUuid(testDeviceId)) warning("the test device id \"" + testDeviceId + "\" is not a UUID");
    // Done in awake, ahead of the initialize call in start. An id that fails the check above is
    // still added.
    audience::AdSettings::addTestDevice(testDeviceId);
}

void FacebookAds::start() {
    if (instanceIn(engine()) != this) return;  // a copy on its way out
    audience::AudienceNetworkAds::initialize();
}

void FacebookAds::onDestroy() { ad_networks::leave(engine(), "Facebook", this); }

// --- banner ---------------------------------------------------------------------------------

void FacebookAds::LoadBanner() {
    if (adViewBanner) adViewBanner->dispose();
    const std::string id = placement(engine(), &asFacebook::Banner1);
    info("Loading Banner Ad");
    adViewBanner = std::make_unique<audience::AdView>(id, audience::AdSize::BannerHeight50);
    // Ties the ad to this game object, through which its callbacks arrive; interstitials and
    // rewarded videos do the same.
    adViewBanner->registerWith(gameObject());
    audience::BannerCallbacks& on = adViewBanner->callbacks();
    // The banner is put up from its own loaded callback, so no separate show call is needed. The
    // position is read at that moment: 1 gives the top, another value the bottom.
    on.loaded = [this] {
        info("Banner ad loaded");
        adViewBanner->show(core(engine()).AdsConfig.app_dualAds == 1 ? audience::AdPosition::Top
                                                              : audience::AdPosition::Bottom);
    };
    on.failed = [](const std::string&) { warning("Banner failed to load with error: "); };
    on.impressionLogged = [] { info("Banner logged impression."); };
    on.clicked = [] { info("Banner clicked."); };
    adViewBanner->loadAd();
}

void FacebookAds::HideBanner() {
    // Disposing ends the view for good, so a banner returns only through LoadBanner, which builds
    // a new one.
    if (adViewBanner) adViewBanner->dispose();
}

// --- interstitial -----------------------------------------------------------------------------

void FacebookAds::LoadInterstitial() {
    info("Loading Interstitial ad");
    const std::string id = placement(engine(), &asFacebook::Interstitial1);
    interstitialAd = std::make_unique<audience::InterstitialAd>(id);
    interstitialAd->registerWith(gameObject());
    audience::InterstitialCallbacks& on = interstitialAd->callbacks();
    // Two numbers are captured by value: object is this adapter's count and says which ad a
    // callback belongs to, load is the core's and says whether the answer is still wanted.
    const int object = ++interstitialObjects_;
    const int load = core(engine()).currentLoad(AdsManager::Kind::Interstitial);
    // The callbacks come through this object, so `this` is alive whenever one runs.
    on.loaded = [this, load] {
        if (!core(engine()).acceptLoadAnswer(AdsManager::Kind::Interstitial, load, "Facebook")) return;
        info("Interstitial ad loaded");
        // Set only for an accepted answer, so a late one from a load the core has given up cannot
        // mark the newer ad as loaded.
        isLoadedInterstitial = true;
        if (core(engine()).isOpenInt() && !gameStarted(engine())) core(engine()).InterstitialAdsShow(false, 0);
    };
    // The SDK reports a show it refused through the same callback as a failed load.
    on.failed = [this, object, load](const std::string& error) {
        // With object 3 on show, a failure from object 3 is a refused show, while one from object
        // 4 is a failed load and goes on to the load-number test.
        if (object == shownInterstitial_) {
            interstitialShowRefused(error, object);
            return;
        }
        if (!core(engine()).acceptLoadAnswer(AdsManager::Kind::Interstitial, load, "Facebook")) return;
        core(engine()).InterstitialRequest(true);
        warning("Interstitial ad failed to load with error: " + error);
    };
    // An impression means the ad is on screen, so the loader can go already. The closed callback
    // does both steps again, which covers an ad that closes without one.
    on.impressionLogged = [this] {
        startRoutine(core(engine()).AllowAppOpen(), platform::alsoEndWhenDead(core(engine())));
        hideLoader(engine());
        warning("Interstitial ad logged impression.");
    };
    on.closed = [this, object] {
        // Only the object that closed is ended, and before the core is asked again: the
        // request may create the next interstitial here at once, and that one must live.
        if (interstitialAd && object == interstitialObjects_) interstitialAd->dispose();
        StartUpRelease(engine());
        core(engine()).InterstitialRequest(false);
        hideLoader(engine());
        startRoutine(core(engine()).AllowAppOpen(), platform::alsoEndWhenDead(core(engine())));
    };
    // Asked for last, when the callbacks are in place to take the answer.
    interstitialAd->loadAd();
}

void FacebookAds::interstitialShowRefused(const std::string& error, int object) {
    warning("Interstitial ad failed to show with error: " + error);
    shownInterstitial_ = 0;
    // Ended before the core asks again: the request may create the next one here at once.
    if (interstitialAd && object == interstitialObjects_) interstitialAd->dispose();
    hideLoader(engine());
    startRoutine(core(engine()).AllowAppOpen(), platform::alsoEndWhenDead(core(engine())));
    // A refused ad will not close, so a start-up phase waiting for it has to be released here.
    StartUpRelease(engine());
    core(engine()).InterstitialRequest(false);
}

void FacebookAds::ShowInterstitial() {
    // The flag may outlive the object it was set for (a newer load replaced it): an object
    // that cannot show is treated as none, or the sequence would wait for a close that
    // never comes.
    if (!isLoadedInterstitial || !interstitialAd || !interstitialAd->isValid()) {
        isLoadedInterstitial = false;
        StartUpRelease(engine());
        core(engine()).InterstitialRequest(false);
        return;
    }
    startLoader();
    core(engine()).isAdShowing = true;
    // Noted before show(), so that a refusal reported from inside it already finds its number.
    shownInterstitial_ = interstitialObjects_;
    interstitialAd->show();
    // One load is good for one show: the next needs another accepted loaded callback.
    isLoadedInterstitial = false;
}

// --- rewarded video ---------------------------------------------------------------------------

void FacebookAds::LoadRewardedVideo() {
    info("Loading Reward ad");
    const std::string id = placement(engine(), &asFacebook::Reward1);
    rewardedVideoAd = std::make_unique<audience::RewardedVideoAd>(id);
    rewardedVideoAd->registerWith(gameObject());
    audience::RewardedVideoCallbacks& on = rewardedVideoAd->callbacks();
    const int object = ++rewardedObjects_;
    const int load = core(engine()).currentLoad(AdsManager::Kind::Reward);
    on.loaded = [this, load] {
        if (!core(engine()).acceptLoadAnswer(AdsManager::Kind::Reward, load, "Facebook")) return;
        info("RewardedVideo ad loaded.");
        // There is no start-up show for this kind: the flag waits for ShowRewardedVideo.
        isLoadedReward = true;
    };
    on.failed = [this, object, load](const std::string& error) {
        if (object == shownRewarded_) {
            rewardedShowRefused(error, object);
            return;
        }
        if (!core(engine()).acceptLoadAnswer(AdsManager::Kind::Reward, load, "Facebook")) return;
        core(engine()).RewardRequest(true);
        info("RewardedVideo ad failed to load with error: ");
    };
    on.impressionLogged = [this] { startRoutine(core(engine()).AllowAppOpen(), platform::alsoEndWhenDead(core(engine()))); };
    on.closed = [this, object] {
        // Only the newest object may be disposed: if object 2 closes after object 3 has been
        // created, rewardedVideoAd already points to 3 and is left alone.
        if (rewardedVideoAd && object == rewardedObjects_) rewardedVideoAd->dispose();
        core(engine()).RewardRequest(false);
        hideLoader(engine());
        startRoutine(core(engine()).AllowAppOpen(), platform::alsoEndWhenDead(core(engine())));
    };
    on.serverValidationSucceeded = [] { info("Rewarded video ad validated by server"); };
    on.serverValidationFailed = [this] {
        core(engine()).RewardRequest(false);
        hideLoader(engine());
        info("Rewarded video ad not validated, or no response from server");
    };
    rewardedVideoAd->loadAd();
}

// Mirrors interstitialShowRefused without the start-up release. The request stands last because it
// can replace rewardedVideoAd at once.
void FacebookAds::rewardedShowRefused(const std::string& error, int object) {
    warning("RewardedVideo ad failed to show with error: " + error);
    shownRewarded_ = 0;
    if (rewardedVideoAd && object == rewardedObjects_) rewardedVideoAd->dispose();
    hideLoader(engine());
    startRoutine(core(engine()).AllowAppOpen(), platform::alsoEndWhenDead(core(engine())));
    core(engine()).RewardRequest(false);
}

void FacebookAds::ShowRewardedVideo() {
    // As for interstitials: a flag left from a replaced object does not show a dead one.
    if (!isLoadedReward || !rewardedVideoAd || !rewardedVideoAd->isValid()) {
        isLoadedReward = false;
        // With no ad to show, nothing will close later, so the next request has to be made here.
        core(engine()).RewardRequest(false);
        info("Ad not loaded. Click load to request an ad.");
        return;
    }
    startLoader();
    // The flag is shared through the core: the AdMob adapter reads it and holds back its app-open
    // ad while this video is up.
    core(engine()).isAdShowing = true;
    shownRewarded_ = rewardedObjects_;
    rewardedVideoAd->show();
    isLoadedReward = false;
}

}  // namespace wobble
