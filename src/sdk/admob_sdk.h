#pragma once
// The AdMob-style mobile ads SDK: global options, initialisation, banner views and the
// three full-screen ad kinds (interstitial, rewarded, app open). On the desktop build it
// stands on the shared ad simulation under the network name "Admob"; a phone build binds
// the real SDK behind this header.
//
//   admob::MobileAds::initialize([](const admob::InitializationStatus* status) { ... });
//   admob::InterstitialAd::load(unitId, {}, [](std::unique_ptr<admob::InterstitialAd> ad,
//                                              const admob::AdError* error) { ... });
//
// What callers may rely on:
// - Every callback and event arrives on the main thread, on a later frame than the call.
// - A load callback gets an ad or none and an error or none. The simulation can deliver
//   neither: a failed load whose error text is empty ("loadError": "" in the "adNetworks"
//   setting) reaches the callback with no ad and no error.
// - Initialisation completes with a status, or with none when the setting says
//   "initStatus": "none".
// - Once an ad object is destroyed (destroy() or its last owner let go), none of its
//   events arrives; a load callback still in flight arrives whatever becomes of its caller.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk {
class SimulatedAd;
}

namespace sdk::admob {

// --- global options and initialisation ----------------------------------------------------

enum class AdapterState { NotReady, Ready };
// "NotReady" or "Ready", as the log shows them.
const char* adapterStateName(AdapterState state);

struct AdapterStatus {
    AdapterState initializationState = AdapterState::NotReady;
    std::string description;
    int latencyMillis = 0;
};

struct InitializationStatus {
    // By adapter name; may be absent.
    std::optional<std::map<std::string, AdapterStatus>> adapterStatusMap;
};

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

class MobileAds {
public:
    // Pauses the application while a full-screen ad is shown (iOS only; no effect elsewhere).
    static void setiOSAppPauseOnBackground(bool on);
    // Delivers ad events on the main thread (the desktop build always does).
    static void setRaiseAdEventsOnMainThread(bool on);
    static void setRequestConfiguration(RequestConfiguration configuration);

    struct Options {
        bool iOSAppPauseOnBackground = false;
        bool raiseAdEventsOnMainThread = false;
        RequestConfiguration requestConfiguration;
    };
    static const Options& options();

    // `done` gets the status, or none when initialisation failed.
    static void initialize(std::function<void(const InitializationStatus* status)> done);
};

// --- requests, errors, values ---------------------------------------------------------------

// An ad request without targeting or extras.
struct AdRequest {};

struct AdError {
    std::string message;
};

// What an impression earned: value in micros of the currency.
struct AdValue {
    std::int64_t value = 0;
    std::string currencyCode;
};

struct Reward {
    double amount = 0;
    std::string type;
};

enum class ScreenOrientation { Portrait, Landscape };

// --- banners --------------------------------------------------------------------------------

enum class AdPosition { Top, Bottom };

struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize banner() { return {320, 50}; }
};

// A banner view: visible as soon as its ad arrives, until hidden or destroyed.
class BannerView {
public:
    BannerView(const std::string& adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void loadAd(const AdRequest& request);
    void show();
    void hide();
    // Takes the banner off the screen for good; the view does nothing afterwards.
    void destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool isVisible() const;

private:
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    bool hidden_ = false;
    std::unique_ptr<SimulatedAd> ad_;
};

// --- full-screen ads ------------------------------------------------------------------------

// What the three full-screen kinds share: the six events, can-show, destroy, response info.
class FullScreenAd {
public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    // Subscriptions: set the handler (an unset one is skipped).
    std::function<void(const AdValue& value)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError& error)> onAdFullScreenContentFailed;

    // True while the loaded ad is still showable (not shown, not expired, not destroyed).
    bool canShowAd() const;
    void destroy();
    // About the load that delivered the ad, for the log; empty once destroyed.
    std::string responseInfo() const;
    const std::string& adUnitId() const { return adUnitId_; }

protected:
    explicit FullScreenAd(std::unique_ptr<SimulatedAd> ad);
    void showAd();
    std::unique_ptr<SimulatedAd> ad_;

private:
    std::string adUnitId_;
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::unique_ptr<InterstitialAd> ad, const AdError* error)>;
    static void load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
    void show();

private:
    friend struct AdLoads;
    using FullScreenAd::FullScreenAd;
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::unique_ptr<RewardedAd> ad, const AdError* error)>;
    static void load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
    // `earned` comes when the player has watched to the end, before the closed event.
    void show(std::function<void(const Reward& reward)> earned);

private:
    friend struct AdLoads;
    using FullScreenAd::FullScreenAd;
    std::function<void(const Reward&)> earned_;
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::unique_ptr<AppOpenAd> ad, const AdError* error)>;
    static void load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback done);
    void show();

private:
    friend struct AdLoads;
    using FullScreenAd::FullScreenAd;
};

}  // namespace sdk::admob
