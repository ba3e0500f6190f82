#include "ads/ads_manager.h"

#include <algorithm>

#include "ads/ad_network_adapter.h"
#include "config/root_field.h"
#include "platform/app/application.h"
#include "platform/core/run_report.h"
#include "platform/app/settings_store.h"
#include "platform/core/engine.h"
#include "platform/core/singleton.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/net/http_system.h"
#include "shell/ddol_manager.h"

namespace wobble {

using platform::Routine;

namespace {

// Splits at every comma; no blanks are trimmed, and an empty text gives one empty entry.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t comma = text.find(',', from);
        parts.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) return parts;
        from = comma + 1;
    }
}

const char* kindName(int kind) {
    static const char* names[] = {"banner", "interstitial", "rewarded"};
    return names[kind];
}

}  // namespace

// The shell and the configuration layer sit below the core: they reach the core's
// operations, its record slot and its start through these, filled in for its engine when
// the core wakes. The hooks live in the engine, so they may hold on to it.
void fillAdsHooks(platform::Engine& engine) {
    DDOL_Manager::adHooks(engine) = {
        [&engine] {
            if (AdsManager* core = AdsManager::instanceIn(engine)) core->isClicked = true;
        },
        [&engine] {
            if (AdsManager* core = AdsManager::instanceIn(engine)) core->InterstitialAdsShow(false, 0);
        },
        [&engine] {
            if (AdsManager* core = AdsManager::instanceIn(engine)) core->isAdShowing = false;
        }};
    // The core's slot is where the live record sits, and its start is what a freshly
    // applied record begins.
    keepConfigIn(engine,
                 {[&engine]() -> Root* {
                      AdsManager* core = AdsManager::instanceIn(engine);
                      return core ? &core->AdsConfig : nullptr;
                  },
                  [&engine](platform::Component& applier, bool startUpOver) -> platform::RoutineId {
                      AdsManager* core = AdsManager::instanceIn(engine);
                      if (!core) return 0;
                      if (startUpOver) core->startUpAlreadyOver_ = true;
                      return applier.startRoutine(core->AfterRemoteConfig(), platform::alsoEndWhenDead(*core));
                  }});
}

void registerAdsSettings() {
    platform::registerSettings({
        {"adLoadTimeoutSeconds", platform::SettingKind::Integer},  // a load without answer then counts as failed
    });
}

// Every report has the ads section, empty in a run that showed none.
void registerAdsReportSection() {
    platform::RunReport::registerSection("ads",
                                         [](platform::RunReport& report) { report.set("ads", platform::Json::object()); });
}

AdsManager* AdsManager::instanceIn(const platform::Engine& engine) { return platform::instanceIn<AdsManager>(engine); }

void AdsManager::describe(platform::TypeBuilder<AdsManager>& t) {
    t.field("AdsConfig", &AdsManager::AdsConfig)
        .field("AdmobAdsPrefab", &AdsManager::AdmobAdsPrefab)
        .field("UnityAdsPrefab", &AdsManager::UnityAdsPrefab)
        .field("FacebookAdsPrefab", &AdsManager::FacebookAdsPrefab)
        .method("RewardAdsShow", &AdsManager::RewardAdsShow)
        .method("LoadNative", &AdsManager::LoadNative);
}

void AdsManager::awake() {
    // One live core per run: a later copy removes itself and changes nothing.
    if (!platform::keepFirstInstance(*this)) return;
    fillAdsHooks(engine());
    // The record configured with the core is a setting: the run's settings replace the
    // scene's value when they carry one.
    const platform::Settings* settings = engine().service<platform::Settings>();
    if (const Root* configured = configuredRecord(settings, kAdsConfigSetting)) AdsConfig = *configured;
    if (settings && settings->has("adLoadTimeoutSeconds")) {
        const int seconds = settings->integer("adLoadTimeoutSeconds");
        if (seconds > 0) loadTimeoutSeconds_ = seconds;
        else platform::log::warning("777F adLoadTimeoutSeconds must be above 0; " +
                                    std::to_string(kDefaultLoadTimeoutSeconds) + " s it is");
    }
}

void AdsManager::lateUpdate() {
    if (instanceIn(engine()) != this) return;
    failLoadsPastTheirTime();
    // The start-up phase may end in the core, in an adapter or in the shell itself: the
    // moment is noted when it is seen, in the frame it happened.
    if (startupNoted_) return;
    DDOL_Manager* shell = DDOL_Manager::instanceIn(engine());
    if (!shell || !shell->isGameStart) return;
    startupNoted_ = true;
    platform::runReport(engine()).setIn({"ads", "startupReleasedAtSeconds"}, engine().time());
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

bool AdsManager::isEnabledName(const std::string& name) const {
    return (name == "Unity" && isUnity()) || (name == "Admob" && isAdmob()) || (name == "Facebook" && isFacebook());
}

bool AdsManager::isAppOpen() const { return AdsConfig.app_splashAd == 1 && isAdmob(); }
bool AdsManager::isOpenInt() const { return AdsConfig.app_splashAd == 0 && (isAdmob() || isUnity() || isFacebook()); }
bool AdsManager::isNative() const { return AdsConfig.app_dualAds == 1 && isAdmob(); }

bool AdsManager::CheckOffline() { return !platform::http(engine()).isReachable(); }

// --- sequences -------------------------------------------------------------------------

void AdsManager::SetSequence() {
    const std::optional<std::string>& text =
        AdsConfig.app_howShowAd == 0 ? AdsConfig.app_adPlatformSequence : AdsConfig.app_alernateAdShow;
    charArr = splitAtCommas(text.value_or(std::string()));
    for (const std::string& name : charArr) {
        if (!isEnabledName(name)) continue;
        Banner_Sequence.push_back(name);
        Intersitial_Sequence.push_back(name);
        Reward_Sequence.push_back(name);
    }
    for (std::string& version : splitAtCommas(AdsConfig.app_versionCode.value_or(std::string())))
        Versions.push_back(std::move(version));
    for (int skip : {AdsConfig.app_mainClickCntSwAd, AdsConfig.app_innerClickCntSwAd, AdsConfig.app_guideClickCount,
                     AdsConfig.app_nativeBannerAlter}) {
        AdSkip.push_back(skip);
        SkipNumber.push_back(skip);
    }
}

void AdsManager::RefreshSequence(std::vector<std::string>& Seq) {
    Seq.clear();
    for (const std::string& name : charArr)
        if (isEnabledName(name)) Seq.push_back(name);
}

AdsManager::KindLists AdsManager::listsOf(Kind kind) {
    switch (kind) {
        case Kind::Banner: return {Banner_Sequence, BannerAdsLoaded};
        case Kind::Interstitial: return {Intersitial_Sequence, InterstitialAdsLoaded};
        case Kind::Reward: break;
    }
    return {Reward_Sequence, RewardAdsLoaded};
}

// --- requests --------------------------------------------------------------------------

void AdsManager::InterstitialRequest(bool alter) { request(Kind::Interstitial, alter); }
void AdsManager::RewardRequest(bool alter) { request(Kind::Reward, alter); }
void AdsManager::LoadBannerAd(bool alter) { request(Kind::Banner, alter); }

void AdsManager::request(Kind kind, bool alter) {
    auto [sequence, loaded] = listsOf(kind);
    if (sequence.empty() || CheckOffline()) return;
    loaded.clear();
    int& retries = RetryCount[static_cast<size_t>(kind)];
    if (alter) {
        if (retries >= static_cast<int>(sequence.size()) - 1) {
            // Every network of the sequence has been passed over: give up until the next
            // request that starts over.
            platform::log::info(std::string("777F every network failed to load the ") + kindName(static_cast<int>(kind)) +
                                " ad; giving up until the next request");
            if (kind == Kind::Interstitial && isOpenInt()) StartUpRelease(engine());
            return;
        }
        ++retries;
        std::rotate(sequence.begin(), sequence.begin() + 1, sequence.end());
    } else {
        retries = 0;
        RefreshSequence(sequence);
        if (sequence.empty()) return;
    }
    const std::string name = sequence.front();
    loaded.push_back(name);
    // Banners are not waited for: the next level asks for one anew.
    LoadWait& wait = loads_[static_cast<size_t>(kind)];
    ++wait.number;
    wait.waiting = kind != Kind::Banner;
    wait.deadline = engine().time() + loadTimeoutSeconds_;
    AdNetworkAdapter* adapter = ad_networks::find(engine(), name);
    if (!adapter) {
        if (!adaptersCreated_)  // the update popup holds them back: asked again once they are there
            platform::log::info("777F no " + name + " adapter yet for the " + kindName(static_cast<int>(kind)) + " ad");
        else
            platform::log::warning("777F no " + name + " adapter to load the " + kindName(static_cast<int>(kind)) + " ad");
        return;
    }
    switch (kind) {
        case Kind::Banner: adapter->loadBanner(); break;
        case Kind::Interstitial: adapter->loadInterstitial(); break;
        case Kind::Reward: adapter->loadRewarded(); break;
    }
}

bool AdsManager::acceptLoadAnswer(Kind kind, int load, const char* network) {
    LoadWait& wait = loads_[static_cast<size_t>(kind)];
    if (load != wait.number) {
        platform::log::info(std::string("777F A late ") + network + " " + kindName(static_cast<int>(kind)) +
                            " load answer (load " + std::to_string(load) + ", now " + std::to_string(wait.number) +
                            ") is ignored");
        return false;
    }
    wait.waiting = false;
    return true;
}

void AdsManager::failLoadsPastTheirTime() {
    for (Kind kind : {Kind::Interstitial, Kind::Reward}) {
        LoadWait& wait = loads_[static_cast<size_t>(kind)];
        if (!wait.waiting || engine().time() < wait.deadline) continue;
        wait.waiting = false;
        const std::vector<std::string>& loaded = listsOf(kind).loaded;
        platform::log::warning("777F The " + (loaded.empty() ? std::string("?") : loaded.front()) + " " +
                               kindName(static_cast<int>(kind)) + " load gave no answer within " +
                               std::to_string(static_cast<int>(loadTimeoutSeconds_)) + " s; trying the next network");
        request(kind, true);
    }
}

void AdsManager::noteAppOpenShown(bool shown) {
    appOpenUp_ = shown;
    if (!shown) appOpenEndedAt_ = engine().time();
}

bool AdsManager::tooSoonAfterAppOpen() {
    if (!appOpenUp_ && engine().time() - appOpenEndedAt_ >= kSecondsAfterAppOpen) return false;
    platform::log::info("777F An app-open ad is up or has just closed: no interstitial now");
    return true;
}

// --- shows -----------------------------------------------------------------------------

bool AdsManager::skipPaced(int slot) {
    if (slot < 0 || slot >= static_cast<int>(SkipNumber.size())) return true;  // no such slot (yet)
    auto i = static_cast<size_t>(slot);
    if (SkipNumber[i] > 0) {
        --SkipNumber[i];
        return true;
    }
    SkipNumber[i] = AdSkip[i];
    return false;
}

void AdsManager::showPending(Kind kind) {
    std::vector<std::string>& loaded = listsOf(kind).loaded;
    if (loaded.empty()) {
        request(kind, false);
        return;
    }
    if (CheckOffline()) return;  // the pending entry stays for a later show
    // Two full-screen ads back to back: the pending entry stays for a later show.
    if (kind == Kind::Interstitial && tooSoonAfterAppOpen()) return;
    const std::string name = loaded.front();
    loaded.clear();
    loads_[static_cast<size_t>(kind)].waiting = false;  // whatever the network has now is what shows
    AdNetworkAdapter* adapter = ad_networks::find(engine(), name);
    if (!adapter) {
        platform::log::warning("777F no " + name + " adapter to show the " + kindName(static_cast<int>(kind)) + " ad");
        return;
    }
    if (kind == Kind::Interstitial) adapter->showInterstitial();
    else adapter->showRewarded();
}

void AdsManager::InterstitialAdsShow(bool isSkip, int i) {
    ++counts_.interstitialShows;
    // The pacing decision comes first: a due request that finds nothing pending, or the
    // device offline, has used its turn all the same.
    if (isSkip && skipPaced(i)) return;
    showPending(Kind::Interstitial);
}

void AdsManager::RewardAdsShow() {
    ++counts_.rewardShows;
    showPending(Kind::Reward);
}

void AdsManager::DestroyAndLoadAgainBanner(bool showAgain, bool alter) {
    ++counts_.bannerReloads;
    if (Banner_Sequence.empty() || CheckOffline()) return;
    if (!BannerAdsLoaded.empty()) {
        const std::string name = BannerAdsLoaded.front();
        BannerAdsLoaded.clear();
        if (AdNetworkAdapter* adapter = ad_networks::find(engine(), name)) adapter->takeBannerDown();
    }
    if (showAgain) LoadBannerAd(alter);
}

void AdsManager::LoadNative() {
    ++counts_.nativeLoads;
    if (SkipNumber.size() < 4) return;  // no pacing slots before the start
    if (SkipNumber[3] > 0) {
        --SkipNumber[3];  // the panel is left as it is
        return;
    }
    SkipNumber[3] = AdSkip[3];
    if (!isNative()) return;
    if (NativeAdSource* source = ad_networks::native(engine())) source->loadNativeAd();
    else platform::log::warning("777F no native ad manager to ask for a native ad");
}

// --- start -----------------------------------------------------------------------------

Routine AdsManager::AfterRemoteConfig() {
    // Once per run: the sequences and slots are appended to, never rebuilt.
    if (remoteConfigApplied_) {
        platform::log::warning("777F the ad core has already started; a second start is ignored");
        co_return;
    }
    remoteConfigApplied_ = true;
    // Run on the start-up exchange's object, linked to this core: it ends with either.
    // A record that came after the loading screen had gone brings no start-up ad: the
    // player is already in the game.
    if (startUpAlreadyOver_) {
        AdsConfig.app_splashAd = 3;
        if (DDOL_Manager* shell = DDOL_Manager::instanceIn(engine())) shell->isGameStart = true;
    }
    SetSequence();
    noteWhenNoAds();
    co_await waitForUpdatePopup();
    createAdapters();
    adaptersCreated_ = true;
    // The game may have asked for its banner while the update popup held the adapters back.
    if (!BannerAdsLoaded.empty()) LoadBannerAd(false);
    if (!(isAdmob() || isUnity() || isFacebook()) || !(isAppOpen() || isOpenInt())) {
        // No start-up ad can come: the loading screen may open the game at once.
        if (DDOL_Manager* shell = DDOL_Manager::instanceIn(engine())) shell->isGameStart = true;
    }
    InterstitialRequest(false);
    RewardRequest(false);
}

void AdsManager::noteWhenNoAds() const {
    if (!Intersitial_Sequence.empty()) return;
    const std::optional<std::string>& text =
        AdsConfig.app_howShowAd == 0 ? AdsConfig.app_adPlatformSequence : AdsConfig.app_alernateAdShow;
    if (AdsConfig.app_adShowStatus != 1) {
        platform::log::info("777F No ads this run: the record switches ads off (app_adShowStatus " +
                            std::to_string(AdsConfig.app_adShowStatus) + ")");
        return;
    }
    platform::log::warning(std::string("777F No ads this run: the ad sequence \"") + text.value_or(std::string()) +
                           "\" names no enabled network");
}

Routine AdsManager::waitForUpdatePopup() {
    if (AdsConfig.app_updateAppDialogStatus != 1) co_return;
    const std::string running = platform::Application::versionText();
    if (std::find(Versions.begin(), Versions.end(), running) == Versions.end()) co_return;
    DDOL_Manager* shell = DDOL_Manager::instanceIn(engine());
    platform::GameObject* popup = shell ? shell->UpdatePopup.get() : nullptr;
    if (!popup) {
        platform::log::warning("777F version " + running + " is due for an update, but the shell has no update popup");
        co_return;
    }
    platform::log::info("777F version " + running + " is due for an update");
    popup->setActive(true);
    platform::Ref<platform::GameObject> shown(popup);
    // A named wait: the compiler mishandles a temporary with captures inside co_await.
    platform::WaitUntil hidden{[shown] { return !shown || !shown->activeInHierarchy(); }};
    co_await hidden;
}

void AdsManager::createAdapters() {
    struct Network {
        const char* name;
        bool enabled;
        const platform::TemplatePtr& prefab;
    } networks[] = {{"Admob", isAdmob(), AdmobAdsPrefab},
                    {"Unity", isUnity(), UnityAdsPrefab},
                    {"Facebook", isFacebook(), FacebookAdsPrefab}};
    for (const Network& n : networks) {
        if (!n.enabled) continue;
        if (!n.prefab) {
            platform::log::error(std::string("777F the ") + n.name + " adapter template is not set on the AdsManager");
            continue;
        }
        engine().instantiate(*n.prefab);
    }
}

Routine AdsManager::AllowAppOpen() {
    co_await platform::WaitSeconds{0.5f};
    isAdShowing = false;
}

void StartUpRelease(platform::Engine& engine) {
    DDOL_Manager* shell = DDOL_Manager::instanceIn(engine);
    AdsManager* core = AdsManager::instanceIn(engine);
    if (!shell || shell->isGameStart) return;
    if (core) core->AdsConfig.app_splashAd = 3;
    shell->isGameStart = true;
}

}  // namespace wobble
