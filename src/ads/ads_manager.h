#pragma once
// The game's single entry point into advertising. Every operation returns at once and
// reports nothing back: the game goes on whatever happens to an ad.
#include <string>
#include <vector>

#include "config/config_record.h"
#include "config/root.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/template.h"

namespace wobble {

class AdsManager : public platform::Component {
public:
    Root AdsConfig;
    std::vector<std::string> Banner_Sequence;
    std::vector<std::string> Intersitial_Sequence;
    std::vector<std::string> Reward_Sequence;
    std::vector<std::string> BannerAdsLoaded;
    std::vector<std::string> InterstitialAdsLoaded;
    std::vector<std::string> RewardAdsLoaded;
    std::vector<std::string> Versions;
    std::vector<int> SkipNumber;
    std::vector<int> AdSkip;
    std::vector<int> RetryCount{0, 0, 0};
    bool isAdShowing = false;
    bool isClicked = false;
    platform::TemplatePtr AdmobAdsPrefab;
    platform::TemplatePtr UnityAdsPrefab;
    platform::TemplatePtr FacebookAdsPrefab;

    // The engine's one live core (the first that woke).
    static AdsManager* instanceIn(const platform::Engine& engine);

    // One kind of ad as the request algorithm sees it.
    enum class Kind { Banner = 0, Interstitial = 1, Reward = 2 };

    // A load that gives no answer for this long (game time) counts as failed; a setting.
    static constexpr int kDefaultLoadTimeoutSeconds = 30;
    // An interstitial waits at least this long after an app-open ad has closed.
    static constexpr double kSecondsAfterAppOpen = 3.0;

    static void describe(platform::TypeBuilder<AdsManager>& t);
    void awake() override;
    void lateUpdate() override;

    // Start-up ad modes and the native switch, computed from AdsConfig at every read.
    bool isAppOpen() const;
    bool isOpenInt() const;
    bool isNative() const;

    void InterstitialAdsShow(bool isSkip, int i);
    void RewardAdsShow();
    void DestroyAndLoadAgainBanner(bool showAgain, bool alter);
    void LoadNative();
    bool CheckOffline();
    platform::Routine AfterRemoteConfig();
    platform::Routine AllowAppOpen();

    void InterstitialRequest(bool alter);
    void RewardRequest(bool alter);
    void LoadBannerAd(bool alter);

    // Builds the sequences, Versions and the pacing slots from the record; once per run.
    void SetSequence();
    // Rebuilds a sequence in the configured order.
    void RefreshSequence(std::vector<std::string>& Seq);

    // Counts of what the game asked for, by kind, for the run report.
    struct RequestCounts {
        int interstitialShows = 0;
        int rewardShows = 0;
        int bannerReloads = 0;
        int nativeLoads = 0;
    };
    const RequestCounts& requestCounts() const { return counts_; }

    // Every load the core asks a network for is numbered per kind. An adapter keeps the
    // number of the load it started and hands it back with the answer: an answer to a
    // load the core has since moved on from is logged and must be ignored (false).
    int currentLoad(Kind kind) const { return loads_[static_cast<size_t>(kind)].number; }
    bool acceptLoadAnswer(Kind kind, int load, const char* network);
    // The AdMob adapter's app-open ad went up or came down.
    void noteAppOpenShown(bool shown);

private:

    bool isAdmob() const;
    bool isUnity() const;
    bool isFacebook() const;
    bool isEnabledName(const std::string& name) const;
    // True (and the slot's count advanced) when a paced request on slot i is skipped.
    bool skipPaced(int slot);
    void request(Kind kind, bool alter);
    // Hands the pending entry of a kind to its network's show.
    void showPending(Kind kind);
    struct KindLists {
        std::vector<std::string>& sequence;
        std::vector<std::string>& loaded;
    };
    KindLists listsOf(Kind kind);
    platform::Routine waitForUpdatePopup();
    void createAdapters();
    // Says once when the record leaves no network to serve any ad.
    void noteWhenNoAds() const;
    friend void fillAdsHooks(platform::Engine& engine);

    std::vector<std::string> charArr;
    RequestCounts counts_;
    bool startupNoted_ = false;
    bool remoteConfigApplied_ = false;
    bool startUpAlreadyOver_ = false;  // the record came after the loading screen had gone
    bool adaptersCreated_ = false;

    // The load each kind waits for: its number, and when it counts as failed.
    struct LoadWait {
        int number = 0;
        bool waiting = false;
        double deadline = 0;
    };
    LoadWait loads_[3];
    double loadTimeoutSeconds_ = kDefaultLoadTimeoutSeconds;
    void failLoadsPastTheirTime();
    bool appOpenUp_ = false;
    double appOpenEndedAt_ = -1e9;
    // True (and said) when an interstitial would come too soon after an app-open ad.
    bool tooSoonAfterAppOpen();
};

// Performs the start-up release: ends the start-up phase if it has not ended yet.
void StartUpRelease(platform::Engine& engine);

// The report's ads section.
void registerAdsReportSection();
// The core's settings keys (the load time-out).
void registerAdsSettings();
// The seams through which the configuration layer and the shell reach the engine's core;
// filled in when the core wakes.
void fillAdsHooks(platform::Engine& engine);

}  // namespace wobble
