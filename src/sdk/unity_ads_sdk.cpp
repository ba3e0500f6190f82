#include "sdk/unity_ads_sdk.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "sdk/ad_simulation.h"

namespace sdk::unity_ads {
namespace {

constexpr const char* kNetwork = "Unity";

// A listener as the SDK keeps it: weakly, so that one that is gone is skipped.
template <class Listener>
struct Held {
    Listener* listener = nullptr;
    std::weak_ptr<const void> alive;

    Held() = default;
    explicit Held(Listener* l) : listener(l), alive(l ? l->lifetime() : std::weak_ptr<const void>{}) {}
    Listener* get() const { return listener && !alive.expired() ? listener : nullptr; }
};

bool isRewardedName(const std::string& placementId) {
    std::string lower(placementId);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("reward") != std::string::npos;
}

// The simulation's words for a show that did not open, in the SDK's terms.
ShowError showErrorOf(const std::string& message) {
    if (message == "Another ad is on screen.") return ShowError::ALREADY_SHOWING;
    if (message == "The ad failed to show.") return ShowError::VIDEO_PLAYER_ERROR;
    if (message == "The ad is not ready yet." || message == "The ad has already been shown." ||
        message == "The ad has expired.")
        return ShowError::NOT_READY;
    return ShowError::INTERNAL_ERROR;
}

ShowCompletionState completionOf(AdEnding ending) {
    switch (ending) {
        case AdEnding::Completed: return ShowCompletionState::COMPLETED;
        case AdEnding::Skipped: return ShowCompletionState::SKIPPED;
        case AdEnding::None:
        case AdEnding::Unknown: break;
    }
    return ShowCompletionState::UNKNOWN;
}

// Calls a copy: a callback may replace the options that hold it.
template <class F, class... Args>
void fire(const F& callback, Args&&... args) {
    if (!callback) return;
    F call = callback;
    call(std::forward<Args>(args)...);
}

// What the SDK keeps for the running engine.
struct UnityAdsState {
    enum class Init { NotStarted, Running, Ready, Failed };
    Init init = Init::NotStarted;
    int initsRunning = 0;

    struct Placement {
        std::unique_ptr<SimulatedAd> ad;
        Held<LoadListener> loadListener;
        Held<ShowListener> showListener;
    };
    std::map<std::string, Placement, std::less<>> placements;
    // Loads asked for while initialisation runs, sent once it has ended.
    std::vector<std::pair<std::string, Held<LoadListener>>> waitingLoads;

    BannerPosition bannerPosition = BannerPosition::BOTTOM_CENTER;
    std::string bannerPlacement;
    std::unique_ptr<SimulatedAd> banner;
    Advertisement::Banner::LoadOptions bannerLoadOptions;
    Advertisement::Banner::Options bannerOptions;

    static UnityAdsState& current() {
        platform::Engine& engine = platform::Engine::current();
        if (!engine.service<UnityAdsState>()) engine.setService(std::make_shared<UnityAdsState>());
        return *engine.service<UnityAdsState>();
    }

    Placement& placement(const std::string& placementId) {
        Placement& p = placements[placementId];
        if (!p.ad) {
            AdKind kind = isRewardedName(placementId) ? AdKind::Rewarded : AdKind::Interstitial;
            p.ad = adSimulation().createAd(kNetwork, kind, placementId);
            wire(placementId, *p.ad);
        }
        return p;
    }

    // The placement's ad answers whoever asked last.
    void wire(const std::string& placementId, SimulatedAd& ad) {
        SimulatedAd::Events& e = ad.events;
        e.loaded = [this, placementId] {
            if (LoadListener* l = placements[placementId].loadListener.get()) l->OnUnityAdsAdLoaded(placementId);
        };
        e.loadFailed = [this, placementId](const std::string& message) {
            if (LoadListener* l = placements[placementId].loadListener.get())
                l->OnUnityAdsFailedToLoad(placementId, LoadError::NO_FILL, message);
        };
        e.showFailed = [this, placementId](const std::string& message) {
            if (ShowListener* l = placements[placementId].showListener.get())
                l->OnUnityAdsShowFailure(placementId, showErrorOf(message), message);
        };
        e.opened = [this, placementId] {
            if (ShowListener* l = placements[placementId].showListener.get()) l->OnUnityAdsShowStart(placementId);
        };
        e.clicked = [this, placementId] {
            if (ShowListener* l = placements[placementId].showListener.get()) l->OnUnityAdsShowClick(placementId);
        };
        e.closed = [this, placementId] {
            Placement& p = placements[placementId];
            if (ShowListener* l = p.showListener.get())
                l->OnUnityAdsShowComplete(placementId, completionOf(p.ad->ending()));
        };
    }

    void sendLoad(const std::string& placementId, Held<LoadListener> listener) {
        if (init != Init::Ready) {
            adSimulation().post([placementId, listener] {
                if (LoadListener* l = listener.get())
                    l->OnUnityAdsFailedToLoad(placementId, LoadError::INITIALIZE_FAILED, "Unity Ads is not initialized");
            });
            return;
        }
        Placement& p = placement(placementId);
        p.loadListener = listener;
        p.ad->load();
    }

    void initEnded(bool ok) {
        --initsRunning;
        // An SDK that is up stays up; a failed one may come up on a later try.
        if (ok) init = Init::Ready;
        else if (init != Init::Ready) init = Init::Failed;
        if (initsRunning > 0) return;
        for (auto& [placementId, listener] : std::exchange(waitingLoads, {})) sendLoad(placementId, listener);
    }
};

}  // namespace

const char* name(InitializationError error) {
    switch (error) {
        case InitializationError::INTERNAL_ERROR: return "INTERNAL_ERROR";
        case InitializationError::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
        case InitializationError::AD_BLOCKER_DETECTED: return "AD_BLOCKER_DETECTED";
    }
    return "INTERNAL_ERROR";
}

const char* name(LoadError error) {
    switch (error) {
        case LoadError::INITIALIZE_FAILED: return "INITIALIZE_FAILED";
        case LoadError::INTERNAL_ERROR: return "INTERNAL_ERROR";
        case LoadError::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
        case LoadError::NO_FILL: return "NO_FILL";
        case LoadError::TIMEOUT: return "TIMEOUT";
    }
    return "INTERNAL_ERROR";
}

const char* name(ShowError error) {
    switch (error) {
        case ShowError::NOT_INITIALIZED: return "NOT_INITIALIZED";
        case ShowError::NOT_READY: return "NOT_READY";
        case ShowError::VIDEO_PLAYER_ERROR: return "VIDEO_PLAYER_ERROR";
        case ShowError::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
        case ShowError::NO_CONNECTION: return "NO_CONNECTION";
        case ShowError::ALREADY_SHOWING: return "ALREADY_SHOWING";
        case ShowError::INTERNAL_ERROR: return "INTERNAL_ERROR";
    }
    return "INTERNAL_ERROR";
}

const char* name(ShowCompletionState state) {
    switch (state) {
        case ShowCompletionState::SKIPPED: return "SKIPPED";
        case ShowCompletionState::COMPLETED: return "COMPLETED";
        case ShowCompletionState::UNKNOWN: return "UNKNOWN";
    }
    return "UNKNOWN";
}

// --- initialisation -------------------------------------------------------------------------

void Advertisement::Initialize(const std::string& gameId, bool testMode, InitializationListener* listener) {
    UnityAdsState& state = UnityAdsState::current();
    platform::log::info("Unity Ads: initializing game id \"" + gameId + "\", test mode " + (testMode ? "on" : "off"));
    Held<InitializationListener> held(listener);
    if (state.init == UnityAdsState::Init::NotStarted) state.init = UnityAdsState::Init::Running;
    ++state.initsRunning;
    if (gameId.empty()) {
        adSimulation().post([&state, held] {
            state.initEnded(false);
            if (InitializationListener* l = held.get())
                l->OnInitializationFailed(InitializationError::INVALID_ARGUMENT, "Game id is empty");
        });
        return;
    }
    adSimulation().initialize(kNetwork, [&state, held](bool ok) {
        state.initEnded(ok);
        InitializationListener* l = held.get();
        if (!l) return;
        if (ok) l->OnInitializationComplete();
        else l->OnInitializationFailed(InitializationError::INTERNAL_ERROR, "Unity Ads could not reach its servers");
    });
}

// --- full-screen ads ------------------------------------------------------------------------

void Advertisement::Load(const std::string& placementId, LoadListener* listener) {
    UnityAdsState& state = UnityAdsState::current();
    Held<LoadListener> held(listener);
    if (placementId.empty()) {
        adSimulation().post([held] {
            if (LoadListener* l = held.get())
                l->OnUnityAdsFailedToLoad("", LoadError::INVALID_ARGUMENT, "Placement name is empty");
        });
        return;
    }
    if (state.initsRunning > 0 && state.init != UnityAdsState::Init::Ready) {
        state.waitingLoads.emplace_back(placementId, held);
        return;
    }
    state.sendLoad(placementId, held);
}

void Advertisement::Show(const std::string& placementId, ShowListener* listener) {
    UnityAdsState& state = UnityAdsState::current();
    Held<ShowListener> held(listener);
    if (state.init != UnityAdsState::Init::Ready) {
        adSimulation().post([placementId, held] {
            if (ShowListener* l = held.get())
                l->OnUnityAdsShowFailure(placementId, ShowError::NOT_INITIALIZED, "Unity Ads is not initialized");
        });
        return;
    }
    // A placement without a loaded ad is asked all the same: the network answers NOT_READY.
    UnityAdsState::Placement& p = state.placement(placementId);
    p.showListener = held;
    p.ad->show();
}

// --- banner ---------------------------------------------------------------------------------

void Advertisement::Banner::SetPosition(BannerPosition position) {
    UnityAdsState& state = UnityAdsState::current();
    state.bannerPosition = position;
}

namespace {

void startBanner(UnityAdsState& state, const std::string& placementId) {
    state.bannerPlacement = placementId;
    state.banner = adSimulation().createAd(kNetwork, AdKind::Banner, placementId);
    SimulatedAd::Events& e = state.banner->events;
    e.loaded = [&state] { fire(state.bannerLoadOptions.loadCallback); };
    e.loadFailed = [&state](const std::string& message) { fire(state.bannerLoadOptions.errorCallback, message); };
    e.opened = [&state] { fire(state.bannerOptions.showCallback); };
    e.clicked = [&state] { fire(state.bannerOptions.clickCallback); };
    state.banner->load();
}

}  // namespace

void Advertisement::Banner::Load(const std::string& placementId, LoadOptions options) {
    UnityAdsState& state = UnityAdsState::current();
    state.bannerLoadOptions = std::move(options);
    if (state.init != UnityAdsState::Init::Ready || placementId.empty()) {
        const char* message = placementId.empty() ? "Placement name is empty" : "Unity Ads is not initialized";
        adSimulation().post([&state, message] { fire(state.bannerLoadOptions.errorCallback, std::string(message)); });
        return;
    }
    startBanner(state, placementId);
}

void Advertisement::Banner::Show(const std::string& placementId, Options options) {
    UnityAdsState& state = UnityAdsState::current();
    state.bannerOptions = std::move(options);
    if (!state.banner || state.bannerPlacement != placementId) {
        if (state.init != UnityAdsState::Init::Ready) return;
        startBanner(state, placementId);
    }
    sdk::BannerPosition side = state.bannerPosition == BannerPosition::TOP_CENTER ? sdk::BannerPosition::Top
                                                                                         : sdk::BannerPosition::Bottom;
    state.banner->showBanner(side, BannerSize{320, 50});
}

void Advertisement::Banner::Hide(bool destroy) {
    UnityAdsState& state = UnityAdsState::current();
    if (!state.banner) return;
    const bool wasShown = state.banner->bannerVisible();
    state.banner->hideBanner();
    if (destroy) {
        state.banner.reset();
        state.bannerPlacement.clear();
    }
    if (wasShown) adSimulation().post([&state] { fire(state.bannerOptions.hideCallback); });
}

}  // namespace sdk::unity_ads
