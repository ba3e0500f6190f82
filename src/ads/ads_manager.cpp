#include "ads/ads_manager.h"

#include "platform/app/settings_store.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/net/http_system.h"
#include "shell/ddol_manager.h"

namespace platform {

void FieldCodec<wobble::Root>::load(wobble::Root& out, const nlohmann::json& j, LoadContext& ctx) {
    std::string error;
    if (!readJsonRecord(j, out, error)) ctx.fail("not a configuration record: " + error);
}

}  // namespace platform

namespace wobble {

using platform::Routine;

void AdsManager::describe(platform::TypeBuilder<AdsManager>& t) {
    t.field("AdsConfig", &AdsManager::AdsConfig)
        .field("AdmobAdsPrefab", &AdsManager::AdmobAdsPrefab)
        .field("UnityAdsPrefab", &AdsManager::UnityAdsPrefab)
        .field("FacebookAdsPrefab", &AdsManager::FacebookAdsPrefab)
        .method("RewardAdsShow", &AdsManager::RewardAdsShow)
        .method("LoadNative", &AdsManager::LoadNative);
}

void AdsManager::awake() {
    if (Instance && Instance.get() != this) {
        // One live core per run: a later copy removes itself and changes nothing.
        engine().destroy(&gameObject());
        return;
    }
    Instance = this;
    engine().dontDestroyOnLoad(&gameObject());
    // The record configured with the core is a setting: the run's settings replace the
    // scene's value when they carry one.
    if (const platform::Settings* settings = engine().service<platform::Settings>();
        settings && settings->json("AdsConfig").is_object()) {
        Root configured;
        std::string error;
        if (platform::readJsonRecord(settings->json("AdsConfig"), configured, error)) AdsConfig = configured;
        else platform::log::error("777F AdsConfig setting is not a configuration record: " + error);
    }
}

bool AdsManager::isAdmob() const {
    const auto& p = AdsConfig.PLACEMENT;
    return AdsConfig.app_adShowStatus == 1 && p && p->Admob && p->Admob->ad_showAdStatus == 1;
}

bool AdsManager::isUnity() const {
    const auto& p = AdsConfig.PLACEMENT;
    return AdsConfig.app_adShowStatus == 1 && p && p->Unity && p->Unity->ad_showAdStatus == 1;
}

bool AdsManager::isFacebook() const {
    const auto& p = AdsConfig.PLACEMENT;
    return AdsConfig.app_adShowStatus == 1 && p && p->Facebook && p->Facebook->ad_showAdStatus == 1;
}

bool AdsManager::isAppOpen() const { return AdsConfig.app_splashAd == 1 && isAdmob(); }
bool AdsManager::isOpenInt() const { return AdsConfig.app_splashAd == 0 && (isAdmob() || isUnity() || isFacebook()); }
bool AdsManager::isNative() const { return AdsConfig.app_dualAds == 1 && isAdmob(); }

bool AdsManager::CheckOffline() { return !platform::http().isReachable(); }

bool AdsManager::skipPaced(int slot) {
    if (slot < 0 || slot >= static_cast<int>(SkipNumber.size())) return true;  // no slots yet
    auto i = static_cast<size_t>(slot);
    if (SkipNumber[i] > 0) {
        --SkipNumber[i];
        return true;
    }
    SkipNumber[i] = AdSkip[i];
    return false;
}

void AdsManager::InterstitialAdsShow(bool isSkip, int i) {
    ++counts_.interstitialShows;
    if (isSkip && skipPaced(i)) return;
    if (InterstitialAdsLoaded.empty()) {
        InterstitialRequest(false);
        return;
    }
    if (CheckOffline()) return;
    InterstitialAdsLoaded.clear();  // handed to the network adapter, which comes with the networks
}

void AdsManager::RewardAdsShow() {
    ++counts_.rewardShows;
    if (RewardAdsLoaded.empty()) {
        RewardRequest(false);
        return;
    }
    if (CheckOffline()) return;
    RewardAdsLoaded.clear();
}

void AdsManager::DestroyAndLoadAgainBanner(bool showAgain, bool alter) {
    ++counts_.bannerReloads;
    if (Banner_Sequence.empty() || CheckOffline()) return;
    BannerAdsLoaded.clear();
    if (showAgain) LoadBannerAd(alter);
}

void AdsManager::LoadNative() {
    ++counts_.nativeLoads;
    if (SkipNumber.size() < 4) return;  // no pacing slots before the start-up
    if (SkipNumber[3] <= 0) {
        SkipNumber[3] = AdSkip[3];
        // The native ad panel arrives with the networks.
    } else {
        --SkipNumber[3];
    }
}

void AdsManager::InterstitialRequest(bool) {
    if (Intersitial_Sequence.empty() || CheckOffline()) return;
}

void AdsManager::RewardRequest(bool) {
    if (Reward_Sequence.empty() || CheckOffline()) return;
}

void AdsManager::LoadBannerAd(bool) {
    if (Banner_Sequence.empty() || CheckOffline()) return;
}

Routine AdsManager::AfterRemoteConfig() {
    // No network adapters exist in this build: the sequences stay empty, so no start-up
    // ad can be expected and the loading screen may go on at once.
    if (DDOL_Manager* shell = DDOL_Manager::Instance.get()) shell->isGameStart = true;
    co_return;
}

Routine AdsManager::AllowAppOpen() {
    co_await platform::WaitSeconds{0.5f};
    isAdShowing = false;
}

void StartUpRelease() {
    DDOL_Manager* shell = DDOL_Manager::Instance.get();
    AdsManager* core = AdsManager::Instance.get();
    if (!shell || shell->isGameStart) return;
    if (core) core->AdsConfig.app_splashAd = 3;
    shell->isGameStart = true;
}

WOBBLE_COMPONENT(AdsManager)

}  // namespace wobble
