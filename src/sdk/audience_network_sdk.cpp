/*
 * Splits each ad on the shared simulation into a handle held by the caller and an AdObject kept by
 * the engine's AudienceNetwork system. create() builds the object, wires its events and stores it;
 * it stays there until dispose() removes it or the system ends, even if the handle goes first.
 * Events reach the callbacks only through a living registered scene object, so registerWith() must
 * be called before the first result is due. Loading or showing through a disposed handle does
 * nothing.
 */
#include "sdk/audience_network_sdk.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "sdk/ad_simulation.h"
#include "sdk/sdk_callbacks.h"

namespace sdk::audience {
namespace {

constexpr const char* kNetwork = "Facebook";

class AudienceNetwork;

}  // namespace

namespace detail {

// The SDK's own ad object: what lives on after its handle is gone.
struct AdObject : std::enable_shared_from_this<AdObject> {
    AudienceNetwork* sdk = nullptr;  // null once disposed or the SDK is gone
    std::string placementId;
    AdKind kind = AdKind::Banner;
    std::unique_ptr<SimulatedAd> ad;
    platform::Ref<platform::GameObject> registeredWith;
    // The callbacks() accessors below also return this field as BannerCallbacks& and
    // InterstitialCallbacks&, so one field and one listen() serve all three kinds.
    RewardedVideoCallbacks callbacks;  // a kind uses the part its callbacks name

    void listen();
};

}  // namespace detail

namespace {

// The SDK's state on one engine: test devices, initialisation, the live ad objects.
class AudienceNetwork : public platform::EngineSystem {
public:
    explicit AudienceNetwork(platform::Engine& e) : engine(e) {}
    // Adds the system on first use, so each engine has its own test devices, initialisation flag
    // and ad objects.
    static AudienceNetwork& on(platform::Engine& engine) {
        if (auto* sdk = engine.system<AudienceNetwork>()) return *sdk;
        return engine.addSystem<AudienceNetwork>(engine);
    }
    static AudienceNetwork& current() { return on(platform::Engine::current()); }

    // Handles share ownership of their objects and may outlive the system; clearing the back
    // pointer keeps their later calls from reaching a dead one.
    ~AudienceNetwork() override {
        for (auto& object : objects) object->sdk = nullptr;
    }

    std::shared_ptr<detail::AdObject> create(const std::string& placementId, AdKind kind) {
        auto object = std::make_shared<detail::AdObject>();
        object->sdk = this;
        object->placementId = placementId;
        object->kind = kind;
        object->ad = AdSimulation::install(engine).createAd(kNetwork, kind, placementId);
        // Cannot move into a constructor: weak_from_this() works only once a shared_ptr owns the
        // object. The ad must already be set too, since listen() writes into its events.
        object->listen();
        objects.push_back(object);
        return object;
    }

    // Drops only the list's share of the object, found by address. dispose() calls this while its
    // handle holds another share, so the reference stays good.
    void forget(detail::AdObject& object) {
        objects.erase(std::remove_if(objects.begin(), objects.end(), [&](const auto& o) { return o.get() == &object; }),
                      objects.end());
    }

    platform::Engine& engine;
    std::vector<std::string> testDevices;
    bool initialized = false;
    std::vector<std::shared_ptr<detail::AdObject>> objects;  // every ad object not disposed yet
};

}  // namespace

// The events hold the object weakly because the object owns the ad and the ad owns the events; a
// strong reference would close a cycle and keep all three alive.
void detail::AdObject::listen() {
    std::weak_ptr<AdObject> weak = weak_from_this();
    // Callbacks come through the registered scene object, and only while it lives.
    auto through = [weak](auto deliver) {
        return [weak, deliver](auto&&... args) {
            std::shared_ptr<AdObject> self = weak.lock();
            if (self && self->registeredWith) deliver(*self, args...);
        };
    };
    SimulatedAd::Events& e = ad->events;
    e.loaded = through([](AdObject& o) { fire(o.callbacks.loaded); });
    e.loadFailed = through([](AdObject& o, const std::string& error) { fire(o.callbacks.failed, error); });
    // A show the network could not open comes back as an error, as a failed load does.
    e.showFailed = e.loadFailed;
    e.impression = through([](AdObject& o) { fire(o.callbacks.impressionLogged); });
    e.clicked = through([](AdObject& o) { fire(o.callbacks.clicked); });
    // The amount and type are dropped: the callbacks only say whether server validation passed.
    // The setting is read when the reward comes, not at load, and `sdk` is tested first because
    // the engine is reached through it.
    e.rewarded = through([](AdObject& o, double, const std::string&) {
        if (o.sdk && AdSimulation::install(o.sdk->engine).settings().network(kNetwork).kind(AdKind::Rewarded).validationFails)
            fire(o.callbacks.serverValidationFailed);
        else
            fire(o.callbacks.serverValidationSucceeded);
    });
    e.closed = through([](AdObject& o) { fire(o.callbacks.closed); });
}

// --- test devices and initialisation ---------------------------------------------------------

void AdSettings::addTestDevice(const std::string& deviceIdHash) {
    AudienceNetwork::current().testDevices.push_back(deviceIdHash);
}

const std::vector<std::string>& AdSettings::testDevices() { return AudienceNetwork::current().testDevices; }

void AudienceNetworkAds::initialize() {
    AudienceNetwork* sdk = &AudienceNetwork::current();
    AdSimulation::install(sdk->engine).initialize(kNetwork, [sdk](bool ok) { sdk->initialized = ok; });
}

// False until initialisation reports success, and false again if a later one fails. Asking also
// creates the system when the engine has none yet.
bool AudienceNetworkAds::isInitialized() { return AudienceNetwork::current().initialized; }

// --- handles ---------------------------------------------------------------------------------

AdHandle::AdHandle(std::shared_ptr<detail::AdObject> object) : object_(std::move(object)) {}

// A disposed handle has no `sdk` and is not counted. Otherwise the object stays in the system's
// list and may still deliver events. The simulation is looked up with of(), not install(), so a
// destructor never creates one.
AdHandle::~AdHandle() {
    AudienceNetwork* sdk = object_->sdk;
    if (!sdk) return;
    // The SDK keeps the object; nobody can end it any more.
    if (AdSimulation* sim = AdSimulation::of(sdk->engine)) sim->countUndisposed();
}

// A later call replaces the scene object. Until the first call events are dropped, not stored for
// delivery.
void AdHandle::registerWith(platform::GameObject& object) {
    if (object_->sdk) object_->registeredWith = &object;
}

void AdHandle::loadAd() {
    if (object_->ad) object_->ad->load();
}

// Resetting the ad stops its events and clearing the callbacks frees what they captured. The
// exchange nulls `sdk` before forget(), so a second dispose() finds nothing left to do.
void AdHandle::dispose() {
    detail::AdObject& object = *object_;
    object.ad.reset();
    object.callbacks = {};
    if (AudienceNetwork* sdk = std::exchange(object.sdk, nullptr)) sdk->forget(object);
}

// Tests the ad and not `sdk`, because `sdk` is also null when the engine's system has ended
// without a dispose().
bool AdHandle::isDisposed() const { return !object_->ad; }

const std::string& AdHandle::placementId() const { return object_->placementId; }

// The size is not used, as show() asks for a fixed height. The ad belongs to the engine current at
// construction, even if another becomes current later.
AdView::AdView(const std::string& placementId, AdSize)
    : AdHandle(AudienceNetwork::current().create(placementId, AdKind::Banner)) {}

AdView::~AdView() = default;

// Refers to the set the events read at delivery, so handlers may be set or changed at any time
// before then. The reference must not be kept beyond the ad object's life.
BannerCallbacks& AdView::callbacks() { return object_->callbacks; }

void AdView::show(AdPosition position) {
    // The height-50 banner spans the screen's width.
    if (object_->ad)
        object_->ad->showBanner(position == AdPosition::Top ? BannerPosition::Top : BannerPosition::Bottom, {0, 50});
}

bool AdView::isVisible() const { return object_->ad && object_->ad->bannerVisible(); }

FullScreenAdHandle::~FullScreenAdHandle() = default;

bool FullScreenAdHandle::isValid() const { return object_->ad && object_->ad->isReady(); }

// False means not loaded, no longer ready or disposed, and nothing happens. True means only that
// the show was requested: if it cannot open, the `failed` callback tells so later.
bool FullScreenAdHandle::show() {
    if (!isValid()) return false;
    object_->ad->show();
    return true;
}

InterstitialAd::InterstitialAd(const std::string& placementId)
    : FullScreenAdHandle(AudienceNetwork::current().create(placementId, AdKind::Interstitial)) {}

InterstitialAd::~InterstitialAd() = default;

InterstitialCallbacks& InterstitialAd::callbacks() { return object_->callbacks; }

RewardedVideoAd::RewardedVideoAd(const std::string& placementId)
    : FullScreenAdHandle(AudienceNetwork::current().create(placementId, AdKind::Rewarded)) {}

RewardedVideoAd::~RewardedVideoAd() = default;

// After dispose() this is an emptied set, and handlers put into it are not called, since the ad
// that raised the events is gone.
RewardedVideoCallbacks& RewardedVideoAd::callbacks() { return object_->callbacks; }

}  // namespace sdk::audience
