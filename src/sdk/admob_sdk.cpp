/*
 * Puts the AdMob-style API on top of the shared ad simulation. A full-screen load parks a
 * simulated ad with the current engine; on success the ad moves into a new object of the requested
 * kind, which routes the ad's events to its own public handlers. A banner has no such hand-over:
 * its view owns the simulated ad from construction. Destroying a view or a full-screen ad drops
 * its simulated ad, so later calls test the pointer first. The options are process-wide, while
 * loads in flight belong to one engine.
 */
#include "sdk/admob_sdk.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "sdk/ad_simulation.h"
#include "sdk/sdk_callbacks.h"

namespace sdk::admob {
namespace {

constexpr const char* kNetwork = "Admob";

// Built on first use, so callers need not care about static initialisation order. The one object
// outlives any engine: options set while one engine runs are still there for the next.
MobileAds::Options& globalOptions() {
    static MobileAds::Options options;
    return options;
}

}  // namespace

// Loads in flight, owned by the running engine until their callback: the caller of a
// load may be gone by then, and its answer still arrives.
struct AdLoads {
    // The vector may move its unique_ptrs as it grows, but the ads keep their addresses, so the
    // raw pointers captured in start() stay usable as lookup keys.
    std::vector<std::unique_ptr<SimulatedAd>> inFlight;

    static AdLoads& of(platform::Engine& engine) {
        if (!engine.service<AdLoads>()) engine.setService(std::make_shared<AdLoads>());
        return *engine.service<AdLoads>();
    }

    // Takes the ad off the list before the caller's callback runs, so that callback may start
    // another load. A second report for the same ad finds nothing, gets null and is dropped.
    std::unique_ptr<SimulatedAd> take(SimulatedAd* ad) {
        auto it = std::find_if(inFlight.begin(), inFlight.end(), [&](const auto& each) { return each.get() == ad; });
        if (it == inFlight.end()) return nullptr;
        std::unique_ptr<SimulatedAd> owned = std::move(*it);
        inFlight.erase(it);
        return owned;
    }

    template <class Ad>
    static void start(AdKind kind, const std::string& adUnitId,
                      std::function<void(std::unique_ptr<Ad>, const AdError*)> done) {
        platform::Engine& engine = platform::Engine::current();
        AdLoads& loads = of(engine);
        std::unique_ptr<SimulatedAd> ad = adSimulation().createAd(kNetwork, kind, adUnitId);
        SimulatedAd* raw = ad.get();
        // The handlers capture a raw pointer because the ad owns its events: an owning capture
        // would make the ad keep itself alive.
        raw->events.loaded = [&loads, raw, done] {
            std::unique_ptr<SimulatedAd> owned = loads.take(raw);
            if (!owned) return;
            // Plain new, because the constructor is protected and only the friend AdLoads reaches
            // it; std::make_unique could not.
            std::unique_ptr<Ad> delivered(new Ad(std::move(owned)));
            fire(done, std::move(delivered), nullptr);
        };
        raw->events.loadFailed = [&loads, raw, done](const std::string& message) {
            std::unique_ptr<SimulatedAd> owned = loads.take(raw);
            if (!owned) return;
            // An empty message gives done(null, null), while "no fill" gives done(null, &error)
            // with that text. Callers must therefore test the ad, not the error, to know whether a
            // load succeeded.
            if (message.empty()) {
                fire(done, std::unique_ptr<Ad>(), nullptr);
                return;
            }
            // Lives on this handler's stack, so the pointer is good only during the callback; a
            // caller that needs the text later must copy it.
            AdError error{message};
            fire(done, std::unique_ptr<Ad>(), &error);
        };
        // Must come before load(): a result reported while the ad is not on the list would be
        // dropped by take(). The move leaves `ad` null, hence the call through `raw`.
        loads.inFlight.push_back(std::move(ad));
        raw->load();
    }
};

// --- global options and initialisation ----------------------------------------------------

const char* adapterStateName(AdapterState state) { return state == AdapterState::Ready ? "Ready" : "NotReady"; }

void MobileAds::setiOSAppPauseOnBackground(bool on) { globalOptions().iOSAppPauseOnBackground = on; }
void MobileAds::setRaiseAdEventsOnMainThread(bool on) { globalOptions().raiseAdEventsOnMainThread = on; }
void MobileAds::setRequestConfiguration(RequestConfiguration configuration) {
    globalOptions().requestConfiguration = std::move(configuration);
}
const MobileAds::Options& MobileAds::options() { return globalOptions(); }

void MobileAds::initialize(std::function<void(const InitializationStatus*)> done) {
    adSimulation().initialize(kNetwork, [done = std::move(done)](bool ok) {
        if (!ok) {
            fire(done, nullptr);
            return;
        }
        InitializationStatus status;
        // The map is optional and starts absent, so it has to be created before it is
        // dereferenced. The status itself is a local: the pointer passed on ends with this
        // callback.
        status.adapterStatusMap.emplace();
        (*status.adapterStatusMap)["com.google.android.gms.ads.MobileAds"] = {AdapterState::Ready, "Simulated", 200};
        fire(done, &status);
    });
}

// --- banners --------------------------------------------------------------------------------

BannerView::BannerView(const std::string& adUnitId, AdSize size, AdPosition position)
    : adUnitId_(adUnitId), size_(size), position_(position),
      ad_(adSimulation().createAd(kNetwork, AdKind::Banner, adUnitId)) {}

// Defined here because the header only forward-declares SimulatedAd, and deleting it through
// unique_ptr needs the full type.
BannerView::~BannerView() = default;

void BannerView::loadAd(const AdRequest&) {
    if (!ad_) return;
    // A loaded banner shows itself unless hidden meanwhile.
    if (!hidden_)
        ad_->showBanner(position_ == AdPosition::Top ? BannerPosition::Top : BannerPosition::Bottom,
                        {size_.width, size_.height});
    ad_->load();
}

void BannerView::show() {
    hidden_ = false;
    if (ad_)
        ad_->showBanner(position_ == AdPosition::Top ? BannerPosition::Top : BannerPosition::Bottom,
                        {size_.width, size_.height});
}

// The flag outlasts the call: hide() followed by loadAd() loads the ad without asking for it to be
// shown, until show() clears the flag.
void BannerView::hide() {
    hidden_ = true;
    if (ad_) ad_->hideBanner();
}

void BannerView::destroy() { ad_.reset(); }

bool BannerView::isVisible() const { return ad_ && ad_->bannerVisible(); }

// --- full-screen ads ------------------------------------------------------------------------

FullScreenAd::FullScreenAd(std::unique_ptr<SimulatedAd> ad) : ad_(std::move(ad)), adUnitId_(ad_->placementId()) {
    // The id is read through ad_, which works because ad_ is declared, and so initialised, before
    // adUnitId_. The ad passed in must not be null.
    SimulatedAd::Events& e = ad_->events;
    e.loaded = nullptr;
    e.loadFailed = nullptr;
    // Capturing `this` relies on the object being neither copyable nor movable. The handler is
    // looked up when the event comes, so it may be set or changed after the load callback.
    e.paid = [this](std::int64_t value, const std::string& currency) { fire(onAdPaid, AdValue{value, currency}); };
    e.impression = [this] { fire(onAdImpressionRecorded); };
    e.clicked = [this] { fire(onAdClicked); };
    e.opened = [this] { fire(onAdFullScreenContentOpened); };
    e.closed = [this] { fire(onAdFullScreenContentClosed); };
    e.showFailed = [this](const std::string& message) { fire(onAdFullScreenContentFailed, AdError{message}); };
}

FullScreenAd::~FullScreenAd() = default;

bool FullScreenAd::canShowAd() const { return ad_ && ad_->isReady(); }

void FullScreenAd::destroy() { ad_.reset(); }

std::string FullScreenAd::responseInfo() const { return ad_ ? ad_->responseInfo() : std::string(); }

void FullScreenAd::showAd() {
    if (ad_) ad_->show();
}

void InterstitialAd::load(const std::string& adUnitId, const AdRequest&, LoadCallback done) {
    AdLoads::start<InterstitialAd>(AdKind::Interstitial, adUnitId, std::move(done));
}

void InterstitialAd::show() { showAd(); }

void RewardedAd::load(const std::string& adUnitId, const AdRequest&, LoadCallback done) {
    AdLoads::start<RewardedAd>(AdKind::Rewarded, adUnitId, std::move(done));
}

// The reward event is wired before showing, so it is in place once the ad runs. After destroy()
// the callback is stored but nothing is shown and no reward comes.
void RewardedAd::show(std::function<void(const Reward&)> earned) {
    earned_ = std::move(earned);
    if (ad_) ad_->events.rewarded = [this](double amount, const std::string& type) { fire(earned_, Reward{amount, type}); };
    showAd();
}

// The orientation and the request are not used: an app open ad loads just as the other two kinds
// do.
void AppOpenAd::load(const std::string& adUnitId, ScreenOrientation, const AdRequest&, LoadCallback done) {
    AdLoads::start<AppOpenAd>(AdKind::AppOpen, adUnitId, std::move(done));
}

void AppOpenAd::show() { showAd(); }

}  // namespace sdk::admob
