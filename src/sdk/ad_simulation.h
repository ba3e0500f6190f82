#pragma once
// The ad networks as the desktop build has them: one simulation behind the AdMob-style,
// Unity-Ads-style and Audience-Network-style SDK layers (a phone build binds the real
// SDKs behind those layers instead).
//
// A layer asks for an ad object and owns it:
//
//   std::unique_ptr<SimulatedAd> ad = adSimulation().createAd("Admob", AdKind::Interstitial, unitId);
//   ad->events.loaded = [this] { ... };
//   ad->events.loadFailed = [this](const std::string& error) { ... };
//   ad->load();
//   ...  later: if (ad->isReady()) ad->show();
//
// Rules every layer may rely on:
// - Every event arrives on the main thread, at the start of a later frame than the call
//   that led to it (never inside a call into the simulation).
// - Once an ad object is destroyed, none of its events arrives; a full-screen ad on
//   screen whose object is destroyed leaves the screen without a word.
// - Outcomes come from the run's seed and the "adNetworks" setting: the same seed and
//   settings give the same fills at the same moments.
// - A full-screen ad covers the game on the top-most layer, takes the pointer and the
//   back key, tells every object the application is paused and freezes game time; its
//   countdown runs on the device's clock. Closing it resumes the game first, then the
//   closed event follows on a later frame. A network may let the player skip the ad
//   before its countdown ends (a skipped rewarded ad earns nothing); ending() tells
//   afterwards how it went.
// - A banner shows as a strip at the top or bottom of the screen while it is both
//   loaded and asked to show; a tap on it is its click.
// - A native ad is drawn by the game; the areas the layer registers for it take the
//   pointer like a banner does, and a tap on one is the ad's click.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/json/json_value.h"
#include "platform/render/drawable.h"
#include "platform/ui/ui_rect.h"

namespace sdk {

enum class AdKind { Banner, Interstitial, Rewarded, AppOpen, Native };
inline constexpr int kAdKindCount = 5;
// "banner", "interstitial", "rewarded", "appOpen", "native": the setting's and the report's names.
const char* adKindName(AdKind kind);
bool isFullScreen(AdKind kind);

// How one network serves one ad kind.
struct AdKindBehaviour {
    double fill = 1.0;                   // "fill": chance that a load delivers an ad, 0..1
    double latencySeconds = 1.0;         // "latencySeconds": from load() to its result
    std::string loadError = "No fill";   // "loadError": the error text of a load without an ad
    bool showFails = false;              // "showFails": every show fails to open
    double expirySeconds = 3600;         // "expirySeconds": a loaded ad stays showable this long
    double countdownSeconds = 0;         // "countdownSeconds": full-screen, until the close button
    bool validationFails = false;        // "validationFails": a network's server rejects watched rewarded ads
    double skipSeconds = -1;             // "skipSeconds": full-screen, until a skip button; below 0 never
    bool reportsCompletion = true;       // "reportsCompletion": false, the network cannot tell how an ad ended
};

struct AdNetworkBehaviour {
    bool initOk = true;  // "initStatus": "ok" (initialisation completes with a status) or "none"
    std::array<AdKindBehaviour, kAdKindCount> kinds;
    const AdKindBehaviour& kind(AdKind k) const { return kinds[static_cast<int>(k)]; }
};

// The "adNetworks" setting over sane defaults: every ad fills after about a second.
struct AdSimulationSettings {
    static constexpr std::array<const char*, 3> kNetworks{"Admob", "Unity", "Facebook"};
    std::map<std::string, AdNetworkBehaviour, std::less<>> networks;

    AdSimulationSettings();
    // The behaviour of a network; other names get the defaults.
    const AdNetworkBehaviour& network(std::string_view name) const;
    // Lays `value` (null, or {"Admob": {"initStatus": "ok", "interstitial": {"fill": 1.0,
    // ...}}, ...}) over the defaults. An unknown network, kind or key, a wrong type or a
    // value out of range fails with an error naming it.
    static platform::Result<AdSimulationSettings> read(platform::JsonView value);
};

enum class BannerPosition { Top, Bottom };

// Banner size in density-independent units; width 0 spans the screen.
struct BannerSize {
    int width = 320;
    int height = 50;
};

// What a native ad carries for the panel that shows it.
struct NativeAdContent {
    std::string headline;
    std::string body;
    std::string store;
    std::string iconPicture;  // a picture name ("emoji:...") for a raw image
    platform::Color iconBackground;  // the tile the icon sits on
};

// How a full-screen ad left the screen, as far as the network can tell.
enum class AdEnding { None, Completed, Skipped, Unknown };

// What happened to a network's ads of one kind, for the run report.
struct AdCounts {
    int requests = 0;      // load() calls
    int loads = 0;         // loads that delivered an ad
    int loadFailures = 0;  // loads that delivered none
    int shows = 0;         // ads that went on screen
    int showFailures = 0;  // shows that failed to open
    int closes = 0;        // full-screen ads closed by the player
    int clicks = 0;        // taps on the ad
};

class AdSimulation;

// One ad object of a network layer. Destroying it cancels everything it still had coming.
class SimulatedAd {
public:
    // Events of this ad; set what the layer listens to (unset ones are skipped).
    struct Events {
        std::function<void()> loaded;
        std::function<void(const std::string& error)> loadFailed;
        std::function<void()> opened;  // full-screen content is on screen
        std::function<void(const std::string& error)> showFailed;
        std::function<void()> impression;
        std::function<void(std::int64_t valueMicros, const std::string& currency)> paid;
        std::function<void()> clicked;
        std::function<void(double amount, const std::string& type)> rewarded;  // before closed
        std::function<void()> closed;
    };
    Events events;

    ~SimulatedAd();
    SimulatedAd(const SimulatedAd&) = delete;
    SimulatedAd& operator=(const SimulatedAd&) = delete;

    const std::string& network() const;
    AdKind kind() const;
    const std::string& placementId() const;

    // One request for an ad: loaded or loadFailed follows after the network's latency.
    // A load while another is in flight is ignored (the first one's result comes).
    void load();
    // An ad has arrived (and, for full-screen kinds, is not yet shown or expired).
    bool isReady() const;
    // Text about the last load for logs ("simulated Admob interstitial #2").
    std::string responseInfo() const;

    // Full-screen kinds: puts the ad on screen on the next frame (opened, impression, paid),
    // or reports showFailed there when nothing is ready, it expired, another full-screen ad
    // is on screen or the network fails its shows.
    void show();
    bool isOnScreen() const;
    // After the player closed the shown ad: watched to the end, skipped, or unknown when
    // the network does not report it. None before that (and again after the next load).
    AdEnding ending() const;

    // Banners: shown while loaded and asked to show (a banner asked before its ad arrives
    // appears on arrival). Hiding keeps the ad; a later showBanner shows it again.
    void showBanner(BannerPosition position, BannerSize size = {});
    void hideBanner();
    bool bannerVisible() const;

    // Natives: the content of the loaded ad (empty before).
    const NativeAdContent& native() const;
    // A tap on an element registered for the ad: counts a click; clicked follows.
    void recordClick();
    // Natives: a screen area whose taps are this ad's clicks while the ad is loaded. `key`
    // names the element: registered again, with this ad or another, it moves there.
    void addTapArea(const void* key, std::function<bool(platform::Vec2 screen)> contains);

    struct State;  // the simulation's own record of the ad

private:
    friend class AdSimulation;
    explicit SimulatedAd(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The shared simulation: an engine system that delivers ad events, draws the ads on the
// top-most layer and takes the pointer while one is on screen.
class AdSimulation : public platform::EngineSystem, public platform::Drawable {
public:
    static constexpr int kDrawLayer = 1000;  // above every canvas

    AdSimulation(platform::Engine& engine, AdSimulationSettings settings, std::uint64_t seed);
    ~AdSimulation() override;

    // Installs the simulation on `engine` (settings "adNetworks", the engine's seed) unless
    // it has one. A bad setting is logged and the defaults are used.
    static AdSimulation& install(platform::Engine& engine);
    static AdSimulation* of(platform::Engine& engine) { return engine.system<AdSimulation>(); }

    const AdSimulationSettings& settings() const { return settings_; }
    // The device's clock, on which latencies, expiry and countdowns run.
    double clock() const { return engine_.unscaledTime(); }
    void setSettings(AdSimulationSettings settings) { settings_ = std::move(settings); }

    // Network initialisation: done(true) on a later frame with initStatus "ok", done(false)
    // with "none".
    void initialize(const std::string& network, std::function<void(bool ok)> done);
    // An SDK layer's own answer that involves no ad (an error it gives before asking the
    // network), delivered as every event is: on a later frame than this call.
    void post(std::function<void()> answer);

    std::unique_ptr<SimulatedAd> createAd(const std::string& network, AdKind kind, const std::string& placementId);

    // What is on screen.
    const SimulatedAd* fullScreenAd() const;
    bool fullScreenClosable() const;
    // Centre of the close button in screen pixels, once it shows.
    bool closeButtonCenter(platform::Vec2& out) const;
    // Centre of the skip button, while the ad may be skipped and not yet closed.
    bool skipButtonCenter(platform::Vec2& out) const;
    // Screen rect of the visible banner drawn on top (the one shown last).
    bool bannerRect(platform::Rect& out) const;
    // The strips visible banners take at the top and bottom of the screen.
    platform::ScreenInsets heldScreenInsets() const override;
    // Whether an ad lies over a screen point (a tap there would be the ad's).
    bool covers(platform::Vec2 screen) const;
    // Forgets a tap area registered under `key` (its element is gone).
    void removeTapArea(const void* key);

    const AdCounts& counts(const std::string& network, AdKind kind) const;

    // An SDK keeps an ad object alive until it is ended; a layer whose caller let go of one
    // without ending it reports it here ("ads.undisposedAdObjects" in the run report).
    void countUndisposed();
    int undisposedAdObjects() const { return undisposed_; }

    // EngineSystem
    void afterInput(platform::Engine& engine) override;
    void beforeUpdate(platform::Engine& engine) override;
    // Drawable
    int drawLayer() const override { return kDrawLayer; }
    void draw(platform::Graphics& graphics, const platform::Camera& camera) override;
    // With no ad on screen it draws nothing, and a frame may be kept; an ad's drawing is
    // not keyed (its countdown runs on the clock).
    bool stateKey(platform::DrawHasher&) const override { return banners_.empty() && !onScreen_; }

private:
    friend class SimulatedAd;
    enum class EventKind { Cancelled, Initialized, Posted, Loaded, LoadFailed, Shown, ShowFailed, BannerShown, Clicked, Rewarded, Closed };
    struct Pending {
        SimulatedAd::State* ad;  // null for a network initialisation
        EventKind kind;
        std::uint64_t dueFrame;
        double dueTime;
        std::string text;  // error text, or the network being initialised
        std::function<void(bool)> initDone;
        std::function<void()> answer;
    };

    // --- events (ad_simulation.cpp)
    void schedule(SimulatedAd::State* ad, EventKind kind, double delaySeconds, std::string text = {});
    void deliver(Pending& event);
    void forget(SimulatedAd::State* ad);
    bool alive(const SimulatedAd::State* ad, int serial) const;
    AdCounts& count(const SimulatedAd::State& ad, int AdCounts::*field);
    bool outcomeFills(const SimulatedAd::State& ad, int requestNumber) const;
    void click(SimulatedAd::State& ad);
    std::size_t nativePoolOffset(const SimulatedAd::State& ad) const;

    // --- the screen (ad_simulation_screen.cpp)
    void putOnScreen(SimulatedAd::State& ad);
    void takeOffScreen(bool closedByPlayer);
    bool fullScreenSkippable() const;
    void bannerVisibilityChanged(SimulatedAd::State& ad);
    void handleFullScreenInput(platform::Input& input);
    bool handleTapInput(platform::Input& input);  // true while a banner or native area holds the pointer
    SimulatedAd::State* bannerAt(platform::Vec2 screen) const;
    SimulatedAd::State* tapAreaAt(platform::Vec2 screen) const;
    SimulatedAd::State* tappableAt(platform::Vec2 screen) const;
    void drawFullScreen(platform::Graphics& g, const SimulatedAd::State& ad);
    void drawBanner(platform::Graphics& g, const SimulatedAd::State& ad);

    platform::Engine& engine_;
    AdSimulationSettings settings_;
    std::uint64_t seed_;
    std::vector<SimulatedAd::State*> ads_;      // every live ad object, oldest first
    std::vector<SimulatedAd::State*> banners_;  // banners on screen, in the order they appeared
    std::vector<Pending> pending_;
    std::vector<Pending> due_;  // reused each frame
    std::map<std::string, std::array<AdCounts, kAdKindCount>, std::less<>> counts_;
    SimulatedAd::State* onScreen_ = nullptr;
    double shownAt_ = 0;
    bool pressOnClose_ = false;
    bool pressOnAd_ = false;
    SimulatedAd::State* pressedAd_ = nullptr;  // the banner or native a press began on
    bool tapHoldsPointer_ = false;  // a press that began on a banner or native area, up to its release
    int nextSerial_ = 1;
    int undisposed_ = 0;
};

// The running engine's ad simulation, installed on first use.
AdSimulation& adSimulation();

}  // namespace sdk
