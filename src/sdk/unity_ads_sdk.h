#pragma once
// The Unity-Ads-style SDK: initialisation with a game id, full-screen ads loaded and
// shown by placement name with load and show listeners, and one banner. On the desktop
// build it stands on the shared ad simulation under the network name "Unity"; a phone
// build binds the real SDK behind this header.
//
//   unity_ads::Advertisement::Initialize(gameId, testMode, this);   // this: InitializationListener
//   unity_ads::Advertisement::Load("Interstitial_Android", this);   // this: LoadListener
//   unity_ads::Advertisement::Show("Interstitial_Android", this);   // this: ShowListener
//
// What callers may rely on:
// - Every listener call and callback arrives on the main thread, on a later frame than
//   the call that led to it.
// - The SDK keeps the loaded ads; callers name them by placement only. Every result
//   carries the placement name it concerns.
// - Listeners are held weakly: one that is gone by the time its answer is due hears
//   nothing (a destroyed adapter is never called).
// - Initialisation ends with exactly one of complete or failed. An empty game id fails.
//   A load made while initialisation runs waits for its end; a load without a finished
//   initialisation, or after a failed one, fails with INITIALIZE_FAILED.
// - A show of a placement that holds no loaded ad comes back as a show failure
//   (NOT_READY); so does a show while another ad is on screen (ALREADY_SHOWING).
// - The simulated dashboard: a placement whose name contains "reward" (any letter case)
//   is rewarded, every other full-screen placement an interstitial.
#include <functional>
#include <memory>
#include <string>

namespace sdk::unity_ads {

enum class InitializationError { INTERNAL_ERROR, INVALID_ARGUMENT, AD_BLOCKER_DETECTED };
enum class LoadError { INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT };
enum class ShowError { NOT_INITIALIZED, NOT_READY, VIDEO_PLAYER_ERROR, INVALID_ARGUMENT, NO_CONNECTION, ALREADY_SHOWING, INTERNAL_ERROR };
// How a shown ad ended: the player skipped it, watched it to the end, or the SDK cannot tell.
enum class ShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };
enum class BannerPosition { TOP_CENTER, BOTTOM_CENTER };

// The value names as the SDK prints them ("NOT_READY", "COMPLETED").
const char* name(InitializationError error);
const char* name(LoadError error);
const char* name(ShowError error);
const char* name(ShowCompletionState state);

// What every listener carries so that the SDK can tell whether it still lives.
class ListenerLifetime {
public:
    std::weak_ptr<const void> lifetime() const { return alive_; }

protected:
    ListenerLifetime() = default;
    ListenerLifetime(const ListenerLifetime&) {}
    ListenerLifetime& operator=(const ListenerLifetime&) { return *this; }
    ~ListenerLifetime() = default;

private:
    std::shared_ptr<const char> alive_ = std::make_shared<const char>('\0');
};

class InitializationListener : public ListenerLifetime {
public:
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;

protected:
    ~InitializationListener() = default;
};

class LoadListener : public ListenerLifetime {
public:
    virtual void OnUnityAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnUnityAdsFailedToLoad(const std::string& placementId, LoadError error, const std::string& message) = 0;

protected:
    ~LoadListener() = default;
};

class ShowListener : public ListenerLifetime {
public:
    virtual void OnUnityAdsShowFailure(const std::string& placementId, ShowError error, const std::string& message) = 0;
    virtual void OnUnityAdsShowStart(const std::string& placementId) = 0;
    virtual void OnUnityAdsShowClick(const std::string& placementId) = 0;
    virtual void OnUnityAdsShowComplete(const std::string& placementId, ShowCompletionState state) = 0;

protected:
    ~ShowListener() = default;
};

class Advertisement {
public:
    static void Initialize(const std::string& gameId, bool testMode, InitializationListener* listener);
    // Loaded(placement) or FailedToLoad(placement, error, message) follows.
    static void Load(const std::string& placementId, LoadListener* listener);
    // ShowStart, ShowClick and ShowComplete follow, or ShowFailure.
    static void Show(const std::string& placementId, ShowListener* listener);

    class Banner {
    public:
        static void SetPosition(BannerPosition position);

        struct LoadOptions {
            std::function<void()> loadCallback;
            std::function<void(const std::string& message)> errorCallback;
        };
        // Loads the banner of a placement (replacing one of another placement).
        static void Load(const std::string& placementId, LoadOptions options);

        struct Options {
            std::function<void()> clickCallback;
            std::function<void()> hideCallback;
            std::function<void()> showCallback;
        };
        // Shows the banner of the placement at the set position (loading it first when
        // it is not the loaded one); it stays until hidden.
        static void Show(const std::string& placementId, Options options);
        // Takes the banner off the screen; with destroy false the loaded banner is kept.
        static void Hide(bool destroy = false);
    };
};

}  // namespace sdk::unity_ads
