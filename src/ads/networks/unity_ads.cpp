/*
 * Drives banner, interstitial and rewarded ads by placement name and reports their outcome to the
 * mediation core. Each load runs as a routine that waits for the SDK to answer its initialisation,
 * then asks for the placement. Interstitial and rewarded results come back to this object as
 * listener and are told apart by placement name, while banners use callbacks of their own. A
 * full-screen show raises the loader overlay and the core's isAdShowing flag first. Its end or
 * failure takes the overlay down, starts the routine that lets the flag go and usually requests
 * the next ad.
 */
#include "ads/networks/unity_ads.h"

#include "ads/ads_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/core/type_registry.h"
#include "shell/ddol_manager.h"

namespace wobble {

using platform::Routine;
using sdk::unity_ads::Advertisement;

namespace {

// A missing shell or overlay counts as not shown, so a load that finishes then does not push its
// ad to the screen.
bool loaderShown(const platform::Engine& engine) {
    DDOL_Manager* shell = DDOL_Manager::instanceIn(engine);
    return shell && shell->Loader && shell->Loader->activeSelf();
}

void hideLoader(const platform::Engine& engine) {
    DDOL_Manager* shell = DDOL_Manager::instanceIn(engine);
    if (shell && shell->Loader) shell->Loader->setActive(false);
}

// Without a shell the game counts as started, which keeps the start-up interstitial from being
// triggered.
bool gameStarted(const platform::Engine& engine) {
    DDOL_Manager* shell = DDOL_Manager::instanceIn(engine);
    return !shell || shell->isGameStart;
}

}  // namespace

UnityAds* UnityAds::instanceIn(const platform::Engine& engine) { return platform::instanceIn<UnityAds>(engine); }

// _gameId and the _adUnitId fields are left out because InitializeAds and start fill them at run
// time.
void UnityAds::describe(platform::TypeBuilder<UnityAds>& t) {
    t.field("_androidGameId", &UnityAds::_androidGameId)
        .field("_iOSGameId", &UnityAds::_iOSGameId)
        .field("_testMode", &UnityAds::_testMode)
        .field("_androidAdUnitIdBanner", &UnityAds::_androidAdUnitIdBanner)
        .field("_iOSAdUnitIdBanner", &UnityAds::_iOSAdUnitIdBanner)
        .field("_androidAdUnitIdInterstitial", &UnityAds::_androidAdUnitIdInterstitial)
        .field("_iOsAdUnitIdInterstitial", &UnityAds::_iOsAdUnitIdInterstitial)
        .field("_androidAdUnitIdReward", &UnityAds::_androidAdUnitIdReward)
        .field("_iOSAdUnitIdReward", &UnityAds::_iOSAdUnitIdReward);
}

void UnityAds::awake() {
    if (platform::keepFirstInstance(*this)) ad_networks::enter(engine(), "Unity", this);
    // A copy on its way out still starts an initialisation, as the first one did.
    InitializeAds();
}

void UnityAds::start() {
    // The desktop build plays the Android placements.
    _adUnitIdBanner = _androidAdUnitIdBanner;
    // These copies are what the loads, shows and listener comparisons use. They are empty until
    // start runs, and a later change to the Android fields does not reach them.
    _adUnitIdInterstitial = _androidAdUnitIdInterstitial;
    _adUnitIdReward = _androidAdUnitIdReward;
    AdsManager* core = AdsManager::instanceIn(engine());
    // Only the value 1 puts the banner at the top; any other value, or no core, gives the bottom.
    const bool top = core && core->AdsConfig.app_dualAds == 1;
    Advertisement::Banner::SetPosition(top ? sdk::unity_ads::BannerPosition::TOP_CENTER
                                           : sdk::unity_ads::BannerPosition::BOTTOM_CENTER);
}

void UnityAds::onDestroy() { ad_networks::leave(engine(), "Unity", this); }

void UnityAds::InitializeAds() {
    AdsManager* core = AdsManager::instanceIn(engine());
    const Root* config = core ? &core->AdsConfig : nullptr;
    // Cleared first so that a configuration without a Unity entry cannot keep an earlier id.
    // Initialize is then still called, with an empty id.
    _gameId.clear();
    if (config && config->PLACEMENT && config->PLACEMENT->Unity)
        _gameId = config->PLACEMENT->Unity->Unity_App_ID.value_or(std::string());
    Advertisement::Initialize(_gameId, _testMode, this);
}

// Lets go the load routines held in untilInitialized. Nothing here sets the flag back to false.
void UnityAds::OnInitializationComplete() { isInitialized = true; }

void UnityAds::OnInitializationFailed(InitializationError, const std::string&) {
    // Loads go on regardless: their failures reach the core through the load listener.
    isInitialized = true;
    platform::log::warning("Unity Ads Failed to Initialize");
}

// --- loads ---------------------------------------------------------------------------------

void UnityAds::LoadBanner() { startRoutine(LoadBannerEn()); }
void UnityAds::LoadInterstitialAd() {
    // The number is taken when the load is asked for, before the wait for initialisation, and goes
    // back to the core with the answer so that it can decide whether to accept it.
    if (AdsManager* core = AdsManager::instanceIn(engine())) interstitialLoad_ = core->currentLoad(AdsManager::Kind::Interstitial);
    startRoutine(InterstitialEn());
}

void UnityAds::LoadRewardAd() {
    if (AdsManager* core = AdsManager::instanceIn(engine())) rewardLoad_ = core->currentLoad(AdsManager::Kind::Reward);
    startRoutine(RewardEn());
}

// Passes after a failed initialisation as well, since both callbacks set the flag. There is no
// time limit: until the SDK answers, the loads stay here and the core hears nothing of them.
Routine UnityAds::untilInitialized() {
    platform::WaitUntil answered{[this] { return isInitialized; }};
    co_await answered;
}

Routine UnityAds::LoadBannerEn() {
    co_await untilInitialized();
    // The SDK keeps the callbacks; they must not outlive the adapter.
    platform::Ref<UnityAds> self(this);
    Advertisement::Banner::Load(_adUnitIdBanner, {[self] {
                                                      if (self) self->OnBannerLoaded();
                                                  },
                                                  [self](const std::string& message) {
                                                      if (self) self->OnBannerError(message);
                                                  }});
}

Routine UnityAds::InterstitialEn() {
    co_await untilInitialized();
    // The placement name is read after the wait, so a load asked for before start ran picks up the
    // name if start has filled it meanwhile.
    Advertisement::Load(_adUnitIdInterstitial, this);
}

Routine UnityAds::RewardEn() {
    co_await untilInitialized();
    Advertisement::Load(_adUnitIdReward, this);
}

// The order of the conditions matters: acceptLoadAnswer must come before the overlay and flag
// checks, or the core would not be told of an ad that loads while nobody is waiting for it.
void UnityAds::OnUnityAdsAdLoaded(const std::string& placement) {
    AdsManager* core = AdsManager::instanceIn(engine());
    if (!core) return;
    // The overlay means the player waits for an ad. While any network's ad is up it is that
    // ad's overlay: pushing the new one too would give the player a second full-screen ad
    // behind the first (the start-up show below puts the overlay up itself).
    if (placement == _adUnitIdReward && core->acceptLoadAnswer(AdsManager::Kind::Reward, rewardLoad_, "Unity") &&
        loaderShown(engine()) && !core->isAdShowing)
        core->RewardAdsShow();
    if (placement == _adUnitIdInterstitial &&
        core->acceptLoadAnswer(AdsManager::Kind::Interstitial, interstitialLoad_, "Unity")) {
        if (core->isOpenInt() && !gameStarted(engine())) core->InterstitialAdsShow(false, 0);  // the start-up interstitial
        // At start-up, once the call above reaches ShowInterstitialAd, the overlay is up but
        // isAdShowing is true as well, so this condition fails and the same ad is not shown twice.
        if (loaderShown(engine()) && !core->isAdShowing) core->InterstitialAdsShow(false, 0);
    }
}

void UnityAds::OnUnityAdsFailedToLoad(const std::string& placement, LoadError, const std::string&) {
    AdsManager* core = AdsManager::instanceIn(engine());
    if (!core) return;
    // A failure the core does not accept ends here, without a new request. The request passes true
    // after a failed load and false after a show.
    if (placement == _adUnitIdInterstitial &&
        core->acceptLoadAnswer(AdsManager::Kind::Interstitial, interstitialLoad_, "Unity")) {
        core->InterstitialRequest(true);
        platform::log::warning("Unity Interstitial Failed to Load");
    }
    if (placement == _adUnitIdReward && core->acceptLoadAnswer(AdsManager::Kind::Reward, rewardLoad_, "Unity")) {
        core->RewardRequest(true);
        platform::log::warning("Unity Reward Failed to Load");
    }
}

// --- shows ---------------------------------------------------------------------------------

void UnityAds::ShowInterstitialAd() {
    // The overlay and the flag go up before Show, so that an answer given from within Show finds
    // them set and its clean-up comes last.
    DDOL_Manager::showLoaderFrom(*this);
    if (AdsManager* core = AdsManager::instanceIn(engine())) core->isAdShowing = true;
    // A placement that has nothing loaded answers through OnUnityAdsShowFailure.
    Advertisement::Show(_adUnitIdInterstitial, this);
}

void UnityAds::ShowRewardAd() {
    DDOL_Manager::showLoaderFrom(*this);
    if (AdsManager* core = AdsManager::instanceIn(engine())) core->isAdShowing = true;
    Advertisement::Show(_adUnitIdReward, this);
}

// The overlay drops at once, but isAdShowing is left to the AllowAppOpen routine. That routine
// runs on this object while working on the core, so it is tied to the core's life too.
void UnityAds::fullScreenAdEnded() {
    hideLoader(engine());
    if (AdsManager* core = AdsManager::instanceIn(engine())) startRoutine(core->AllowAppOpen(), platform::alsoEndWhenDead(*core));
}

void UnityAds::OnUnityAdsShowFailure(const std::string& placement, ShowError error, const std::string& message) {
    AdsManager* core = AdsManager::instanceIn(engine());
    if (placement == _adUnitIdReward) {
        // Requested while the overlay is still up: isAdShowing, set by ShowRewardAd, keeps an
        // immediate load answer from showing the new ad by itself.
        if (core) core->RewardRequest(false);
        fullScreenAdEnded();
        platform::log::warning("Unity Reward Failed to Show");
    }
    if (placement == _adUnitIdInterstitial) {
        fullScreenAdEnded();
        // A start-up interstitial that cannot show lets the game scene open.
        StartUpRelease(engine());
        if (core) core->InterstitialRequest(false);
        platform::log::warning(std::string("Unity Interstitial Failed to Show - ") + sdk::unity_ads::name(error) +
                               " , " + message);
    }
}

// Nothing needs doing when the ad opens, because the overlay and the flag were already set before
// Show.
void UnityAds::OnUnityAdsShowStart(const std::string&) {}
void UnityAds::OnUnityAdsShowClick(const std::string&) {}

void UnityAds::OnUnityAdsShowComplete(const std::string& placement, ShowCompletionState state) {
    AdsManager* core = AdsManager::instanceIn(engine());
    if (placement == _adUnitIdReward) {
        // Nothing is granted here: the hint was opened before the ad was asked for.
        if (core) core->RewardRequest(false);
        fullScreenAdEnded();
    }
    if (placement == _adUnitIdInterstitial) {
        fullScreenAdEnded();
        StartUpRelease(engine());
        // For any other state the overlay still drops and the start-up hold is still released, but
        // no new interstitial is requested from here.
        if (state == ShowCompletionState::SKIPPED || state == ShowCompletionState::COMPLETED) {
            platform::log::info(std::string("777F OnUnityAdsShowComplete - ") + sdk::unity_ads::name(state));
            if (core) core->InterstitialRequest(false);
        }
    }
}

// --- banner --------------------------------------------------------------------------------

void UnityAds::OnBannerLoaded() { ShowBannerAd(); }

// Reached from each successful banner load, so a banner appears without a separate show call from
// the core. The three callbacks lead to empty handlers.
void UnityAds::ShowBannerAd() {
    platform::Ref<UnityAds> self(this);
    Advertisement::Banner::Show(_adUnitIdBanner, {[self] {
                                                      if (self) self->OnBannerClicked();
                                                  },
                                                  [self] {
                                                      if (self) self->OnBannerHidden();
                                                  },
                                                  [self] {
                                                      if (self) self->OnBannerShown();
                                                  }});
}

void UnityAds::OnBannerError(const std::string&) {
    // Neither reported to the core nor retried: the next banner request tries again.
    platform::log::warning("Unity Banner Error");
}

// In the Unity Ads API, false hides the banner without destroying it.
void UnityAds::HideBannerAd() { Advertisement::Banner::Hide(false); }

}  // namespace wobble
