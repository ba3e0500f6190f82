/*
 * Runs simulated ad networks on a queue of pending events: a call on an ad object updates its
 * state and queues a result, and beforeUpdate hands due results to the layer's handlers. An ad
 * object owns its state while the simulation holds raw pointers to it, so whichever side is
 * destroyed first has to cut the link for the other. Settings read from JSON give each network and
 * kind its latency, error text and chance of a fill. Partial chances are settled by hashing the
 * run's seed with the request, which keeps runs repeatable. Counts are written to the run report
 * as they change.
 */
#include "sdk/ad_simulation.h"

#include <algorithm>
#include <cmath>

#include "platform/app/page_probe.h"
#include "platform/core/run_report.h"
#include "platform/app/settings_store.h"
#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"
#include "sdk/ad_simulation_state.h"
#include "sdk/sdk_callbacks.h"

namespace sdk {
namespace {

// Indexed by AdKind, so the order must follow the enum: index 2 is "rewarded" for
// AdKind::Rewarded. The same texts serve as JSON keys in the settings and as keys in the run
// report, so renaming one changes both.
constexpr std::array<const char*, kAdKindCount> kKindNames{"banner", "interstitial", "rewarded", "appOpen", "native"};
// An initialisation takes a moment, as a real SDK's does.
constexpr double kInitSeconds = 0.2;
// Slack for comparing clock sums: an event due at 6.0 is still taken when the clock reads
// 5.9999995, instead of waiting one more frame over a rounding error.
constexpr double kTimeEpsilon = 1e-6;

// What the native ads of the simulation advertise, in turn from a place the seed picks;
// each headline is marked as a test, as every simulated ad is.
const std::array<NativeAdContent, 6>& nativePool() {
    // Order and length both matter: the pick is an index modulo the pool's size, so adding or
    // moving an entry changes which ads a given seed shows.
    static const std::array<NativeAdContent, 6> pool{{
        {"Test ad: Bubble Garden", "Pop bubbles and grow a garden in 300 calm levels.", "Google Play", "emoji:\U0001F33B",
         {0.84f, 0.95f, 0.78f}},
        {"Test ad: Rocket Run", "Dodge meteors and race to the moon. Free to play!", "Google Play", "emoji:\U0001F680",
         {0.78f, 0.86f, 1.0f}},
        {"Test ad: Puzzle Nights", "A new jigsaw every evening, made for winding down.", "Google Play", "emoji:\U0001F9E9",
         {0.88f, 0.82f, 1.0f}},
        {"Test ad: Donut Dash", "Sweet match-three fun for the whole family.", "Google Play", "emoji:\U0001F369",
         {1.0f, 0.85f, 0.9f}},
        {"Test ad: Tiny Farm", "Plant, harvest and trade with your neighbours.", "App Store", "emoji:\U0001F404",
         {1.0f, 0.93f, 0.7f}},
        {"Test ad: Word Owl", "Find hidden words with a wise old owl.", "Google Play", "emoji:\U0001F989",
         {0.8f, 0.92f, 0.92f}},
    }};
    return pool;
}

// Each step can be undone (unsigned addition, xor with a right shift, multiplication by an odd
// number), so different inputs give different results. Unsigned overflow wraps by definition,
// which the arithmetic relies on.
std::uint64_t mix(std::uint64_t x) {
    // splitmix64's finaliser: every input bit reaches every output bit.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t hashText(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

platform::Error badSettings(std::string message) { return platform::Error{platform::ErrorKind::BadData, std::move(message)}; }

// Writes `out` only after both checks pass, so a rejected value leaves the default in place. Both
// bounds are allowed values.
platform::Result<void> readNumber(const nlohmann::json& j, const std::string& where, double low, double high, double& out) {
    if (!j.is_number()) return badSettings(where + " must be a number");
    double v = j.get<double>();
    // Written as a negated "inside the range" so that NaN, for which every comparison is false, is
    // rejected as well.
    if (!(v >= low && v <= high)) {
        return badSettings(where + " must lie between " + std::to_string(low) + " and " + std::to_string(high));
    }
    out = v;
    return {};
}

// Lays the keys present in `j` over what `out` already holds; absent keys keep their defaults. It
// stops at the first bad key, by which time earlier keys may have been written, so a caller must
// drop `out` on failure, as AdSimulationSettings::read does with its local result.
platform::Result<void> readKind(const nlohmann::json& j, const std::string& where, AdKindBehaviour& out) {
    if (!j.is_object()) return badSettings(where + " must be an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const std::string at = where + "." + key;
        platform::Result<void> read;
        if (key == "fill") read = readNumber(*it, at, 0, 1, out.fill);
        else if (key == "latencySeconds") read = readNumber(*it, at, 0, 3600, out.latencySeconds);
        else if (key == "expirySeconds") read = readNumber(*it, at, 0, 1e9, out.expirySeconds);
        else if (key == "countdownSeconds") read = readNumber(*it, at, 0, 600, out.countdownSeconds);
        else if (key == "skipSeconds") read = readNumber(*it, at, -1, 600, out.skipSeconds);
        else if (key == "loadError") {
            if (!it->is_string()) read = badSettings(at + " must be a text");
            else out.loadError = it->get<std::string>();
        } else if (key == "showFails" || key == "validationFails" || key == "reportsCompletion") {
            if (!it->is_boolean()) read = badSettings(at + " must be true or false");
            else (key == "showFails" ? out.showFails : key == "validationFails" ? out.validationFails : out.reportsCompletion) =
                     it->get<bool>();
        } else {
            read = badSettings(at +
                               " is not a known key (fill, latencySeconds, loadError, showFails, expirySeconds, "
                               "countdownSeconds, skipSeconds, reportsCompletion, validationFails)");
        }
        if (!read) return read;
    }
    return {};
}

}  // namespace

const char* adKindName(AdKind kind) { return kKindNames[static_cast<int>(kind)]; }

bool isFullScreen(AdKind kind) {
    return kind == AdKind::Interstitial || kind == AdKind::Rewarded || kind == AdKind::AppOpen;
}

// --- settings ------------------------------------------------------------------------------

AdSimulationSettings::AdSimulationSettings() {
    // Only interstitial and rewarded ads get a countdown here; app-open ads keep the struct's 0.
    // Every known network starts from the same copy.
    AdNetworkBehaviour defaults;
    defaults.kinds[static_cast<int>(AdKind::Interstitial)].countdownSeconds = 3;
    defaults.kinds[static_cast<int>(AdKind::Rewarded)].countdownSeconds = 5;
    for (const char* name : kNetworks) networks[name] = defaults;
}

// The fallback for an unlisted name is a plain AdNetworkBehaviour, whose countdowns are all 0,
// without the 3 and 5 seconds the constructor sets. It is static so that the returned reference
// stays valid.
const AdNetworkBehaviour& AdSimulationSettings::network(std::string_view name) const {
    if (auto it = networks.find(name); it != networks.end()) return it->second;
    static const AdNetworkBehaviour defaults;
    return defaults;
}

// Starts from the constructor's defaults and overwrites only what the JSON names. Any error
// returns in place of the half-filled result, so a caller gets either a complete set of settings
// or none.
platform::Result<AdSimulationSettings> AdSimulationSettings::read(platform::JsonView view) {
    const nlohmann::json& value = nlohmannOf(view);
    AdSimulationSettings result;
    if (value.is_null()) return result;
    if (!value.is_object()) return badSettings("adNetworks must be an object of networks");
    for (auto net = value.begin(); net != value.end(); ++net) {
        const std::string where = "adNetworks." + net.key();
        // The key is a std::string, so == compares the text and not the pointers of the name
        // table.
        if (std::find_if(kNetworks.begin(), kNetworks.end(), [&](const char* n) { return net.key() == n; }) ==
            kNetworks.end()) {
            return badSettings(where + " is not a network (Admob, Unity, Facebook)");
        }
        if (!net->is_object()) return badSettings(where + " must be an object");
        // The name was checked above and the constructor made an entry for each known network, so
        // this finds the existing defaults and adds nothing to the map.
        AdNetworkBehaviour& behaviour = result.networks[net.key()];
        for (auto it = net->begin(); it != net->end(); ++it) {
            if (it.key() == "initStatus") {
                if (!it->is_string() || (*it != "ok" && *it != "none")) {
                    return badSettings(where + ".initStatus must be \"ok\" or \"none\"");
                }
                behaviour.initOk = *it == "ok";
                continue;
            }
            auto kind = std::find(kKindNames.begin(), kKindNames.end(), it.key());
            if (kind == kKindNames.end()) {
                return badSettings(where + "." + it.key() +
                                   " is not an ad kind (banner, interstitial, rewarded, appOpen, native)");
            }
            // The position in kKindNames is the AdKind value, so the distance from the start is
            // the index into kinds: "appOpen" gives 3.
            platform::Result<void> read = readKind(*it, where + "." + it.key(), behaviour.kinds[kind - kKindNames.begin()]);
            if (!read) return read.error();
        }
    }
    return result;
}

// --- ad objects ----------------------------------------------------------------------------

SimulatedAd::SimulatedAd(std::unique_ptr<State> state) : state_(std::move(state)) { state_->owner = this; }

SimulatedAd::~SimulatedAd() {
    // The pointer is null when the simulation went first; otherwise it must drop its raw pointers
    // to this state before the state is freed.
    if (state_->sim) state_->sim->forget(state_.get());
}

const std::string& SimulatedAd::network() const { return state_->network; }
AdKind SimulatedAd::kind() const { return state_->kind; }
const std::string& SimulatedAd::placementId() const { return state_->placementId; }
const NativeAdContent& SimulatedAd::native() const { return state_->native; }
bool SimulatedAd::isOnScreen() const { return state_->sim && state_->sim->onScreen_ == state_.get(); }
bool SimulatedAd::bannerVisible() const { return state_->bannerOnScreen; }
AdEnding SimulatedAd::ending() const { return state_->ending; }

// Expiry and the one-show limit apply to full-screen kinds only. A banner or native stays ready
// from its first successful load on, as nothing here clears `loaded`, not even a later load that
// fails.
bool SimulatedAd::isReady() const {
    const State& s = *state_;
    if (!s.loaded) return false;
    if (!isFullScreen(s.kind)) return true;
    return !s.shown && !s.expired();
}

std::string SimulatedAd::responseInfo() const {
    const State& s = *state_;
    // loadNumber rises only when a load delivers, so the text is empty until then. Afterwards it
    // reads, for example, "simulated Admob interstitial ad #4, load 2": the fourth object created,
    // on its second delivered ad.
    if (s.loadNumber == 0) return {};
    return "simulated " + s.network + " " + adKindName(s.kind) + " ad #" + std::to_string(s.serial) + ", load " +
           std::to_string(s.loadNumber);
}

// The outcome is settled now and only its delivery waits for the latency, so settings changed in
// between do not alter a fill already decided. An ad loaded earlier keeps its `loaded` flag while
// the new request is in flight.
void SimulatedAd::load() {
    State& s = *state_;
    AdSimulation* sim = s.sim;
    if (!sim || s.loading) return;
    s.loading = true;
    // The count after the increment is the request's number, starting at 1 and shared by all
    // objects of the same network and kind. It feeds the fill draw, so it must rise exactly once
    // per accepted request.
    int request = sim->count(s, &AdCounts::requests).requests;
    const AdKindBehaviour& behaviour = s.behaviour();
    bool fills = sim->outcomeFills(s, request);
    sim->schedule(&s, fills ? AdSimulation::EventKind::Loaded : AdSimulation::EventKind::LoadFailed,
                  behaviour.latencySeconds, fills ? std::string() : behaviour.loadError);
}

void SimulatedAd::show() {
    State& s = *state_;
    AdSimulation* sim = s.sim;
    if (!sim) return;
    // A banner or native gets a warning in the log and no showFailed event, so a layer waiting for
    // an answer to this call would not receive one.
    if (!isFullScreen(s.kind)) {
        platform::log::warning(std::string("ad simulation: a ") + adKindName(s.kind) + " ad does not show full screen");
        return;
    }
    const char* problem = nullptr;
    if (!s.loaded) problem = "The ad is not ready yet.";
    else if (s.shown) problem = "The ad has already been shown.";
    else if (s.expired()) problem = "The ad has expired.";
    if (problem) {
        // Refusals are queued too, so a handler runs outside the caller's own call just as it does
        // for a successful show.
        sim->schedule(&s, AdSimulation::EventKind::ShowFailed, 0, problem);
        return;
    }
    // Set now and not on delivery, so a second show() before the next frame is refused as already
    // shown. The flag stays set even if the show then fails, and the object needs another load
    // before it can show.
    s.shown = true;
    sim->schedule(&s, AdSimulation::EventKind::Shown, 0);
}

void SimulatedAd::showBanner(BannerPosition position, BannerSize size) {
    State& s = *state_;
    if (s.kind != AdKind::Banner) return;
    // The wish is stored whether or not an ad has loaded; the Loaded event checks visibility
    // again, which lets a banner asked for early appear on arrival.
    s.position = position;
    s.size = size;
    s.bannerWanted = true;
    if (s.sim) s.sim->bannerVisibilityChanged(s);
}

void SimulatedAd::hideBanner() {
    State& s = *state_;
    s.bannerWanted = false;
    if (s.sim) s.sim->bannerVisibilityChanged(s);
}

void SimulatedAd::recordClick() {
    State& s = *state_;
    // The kind is not checked here; the only conditions are a living simulation and a delivered
    // ad.
    if (s.sim && s.loaded) s.sim->click(s);
}

void SimulatedAd::addTapArea(const void* key, std::function<bool(platform::Vec2 screen)> contains) {
    State& s = *state_;
    if (s.kind != AdKind::Native || !s.sim) return;
    // Removing the key first keeps one area per element. A key registered earlier with another ad
    // moves to this one, so a tap there counts for a single ad.
    s.sim->removeTapArea(key);
    s.tapAreas.push_back({key, std::move(contains)});
}

// --- the simulation ----------------------------------------------------------------------

AdSimulation::AdSimulation(platform::Engine& engine, AdSimulationSettings settings, std::uint64_t seed)
    : engine_(engine), settings_(std::move(settings)), seed_(seed) {
    attach(engine);
    // Writes the zero at the start so the report holds the entry even when countUndisposed is not
    // called.
    platform::runReport(engine_).setIn({"ads", "undisposedAdObjects"}, 0);
    // A browser test taps the close button where a player would.
    platform::setProbePoint("#adclose", [this](platform::Vec2& out) { return closeButtonCenter(out); });
}

AdSimulation::~AdSimulation() {
    // The probe's callback captures `this`, so it has to go before the object does.
    platform::setProbePoint("#adclose", nullptr);
    if (onScreen_) takeOffScreen(false);
    // Ad objects belong to the layers and may outlive the simulation. With a null pointer their
    // load, show and click calls return early, and their destructors skip forget.
    for (SimulatedAd::State* ad : ads_) ad->sim = nullptr;
    detach();
}

// Safe to call repeatedly: settings and seed are read only on the first call for an engine.
// Without a settings service or a parsed value, the constructor's defaults apply.
AdSimulation& AdSimulation::install(platform::Engine& engine) {
    if (AdSimulation* existing = of(engine)) return *existing;
    // The setting was read and checked when the settings were.
    AdSimulationSettings settings;
    if (const platform::Settings* s = engine.service<platform::Settings>())
        if (const auto* fromSettings = s->parsed<AdSimulationSettings>("adNetworks")) settings = *fromSettings;
    return engine.addSystem<AdSimulation>(engine, std::move(settings), engine.options().seed);
}

AdSimulation& adSimulation() { return AdSimulation::install(platform::Engine::current()); }

// The network's name travels in the text field and its initStatus is looked up on delivery, so
// settings replaced during the wait decide the answer. Having no ad attached, the event is not
// cancelled by forget; whatever `done` captures must live until it runs.
void AdSimulation::initialize(const std::string& network, std::function<void(bool ok)> done) {
    pending_.push_back(Pending{nullptr, EventKind::Initialized, engine_.frameCount() + 1, clock() + kInitSeconds,
                               network, std::move(done), {}});
}

void AdSimulation::post(std::function<void()> answer) {
    // The due time is the present, so only the frame number holds this back.
    pending_.push_back(Pending{nullptr, EventKind::Posted, engine_.frameCount() + 1, clock(), {}, {}, std::move(answer)});
}

std::unique_ptr<SimulatedAd> AdSimulation::createAd(const std::string& network, AdKind kind,
                                                    const std::string& placementId) {
    auto state = std::make_unique<SimulatedAd::State>();
    state->sim = this;
    state->network = network;
    state->kind = kind;
    state->placementId = placementId;
    state->serial = nextSerial_++;
    // The state lives on the heap and moving the unique_ptr does not move it, so this pointer
    // stays good until forget removes it.
    ads_.push_back(state.get());
    // The constructor is private to SimulatedAd and its friends, which std::make_unique is not,
    // hence the plain new.
    return std::unique_ptr<SimulatedAd>(new SimulatedAd(std::move(state)));
}

void AdSimulation::schedule(SimulatedAd::State* ad, EventKind kind, double delaySeconds, std::string text) {
    // Never inside the call that caused it: at the earliest on the next frame.
    pending_.push_back(Pending{ad, kind, engine_.frameCount() + 1, clock() + delaySeconds, std::move(text), {}, {}});
}

// Every place that holds the state's pointer must be cleared here, since the state may be freed
// right after; a new member that stores one needs a line too. Events are marked and not erased
// because this can run from a handler while beforeUpdate is walking due_.
void AdSimulation::forget(SimulatedAd::State* ad) {
    for (Pending& p : pending_)
        if (p.ad == ad) p.kind = EventKind::Cancelled;
    for (Pending& p : due_)
        if (p.ad == ad) p.kind = EventKind::Cancelled;
    banners_.erase(std::remove(banners_.begin(), banners_.end(), ad), banners_.end());
    if (onScreen_ == ad) takeOffScreen(false);
    if (pressedAd_ == ad) pressedAd_ = nullptr;
    ads_.erase(std::remove(ads_.begin(), ads_.end(), ad), ads_.end());
    ad->sim = nullptr;
}

// `ad` may already be freed, so it is compared but not dereferenced; only entries of ads_ are
// read. The serial guards against a new ad whose state was allocated at the same address.
bool AdSimulation::alive(const SimulatedAd::State* ad, int serial) const {
    return std::any_of(ads_.begin(), ads_.end(),
                       [&](const SimulatedAd::State* each) { return each == ad && each->serial == serial; });
}

// Adds one to the chosen field and returns the kind's counts, so callers can use the new total as
// a running number. The reference points into a std::map and survives later insertions.
AdCounts& AdSimulation::count(const SimulatedAd::State& ad, int AdCounts::*field) {
    auto it = counts_.find(ad.network);
    if (it == counts_.end()) it = counts_.emplace(ad.network, std::array<AdCounts, kAdKindCount>{}).first;
    AdCounts& counts = it->second[static_cast<int>(ad.kind)];
    ++(counts.*field);

    static constexpr std::pair<const char*, int AdCounts::*> kFields[] = {
        {"requests", &AdCounts::requests}, {"loads", &AdCounts::loads},
        {"loadFailures", &AdCounts::loadFailures}, {"shows", &AdCounts::shows},
        {"showFailures", &AdCounts::showFailures}, {"closes", &AdCounts::closes},
        {"clicks", &AdCounts::clicks},
    };
    // Every count of the kind goes into the report, so each entry reads alike.
    nlohmann::json entry = nlohmann::json::object();
    for (const auto& [name, member] : kFields) entry[name] = counts.*member;
    platform::runReport(engine_).setIn({"ads", ad.network, adKindName(ad.kind)}, platform::fromNlohmann(std::move(entry)));
    if (ad.kind == AdKind::Native) {
        // Taps on native panels from every network, as one figure.
        int clicks = 0;
        // Summed afresh over all networks each time a native count changes, so no separate total
        // has to be kept in step.
        for (const auto& [network, kinds] : counts_) clicks += kinds[static_cast<int>(AdKind::Native)].clicks;
        platform::runReport(engine_).setIn({"ads", "nativeClicks"}, clicks);
    }
    return counts;
}

const AdCounts& AdSimulation::counts(const std::string& network, AdKind kind) const {
    static const AdCounts none;
    auto it = counts_.find(network);
    return it == counts_.end() ? none : it->second[static_cast<int>(kind)];
}

void AdSimulation::countUndisposed() {
    ++undisposed_;
    platform::runReport(engine_).setIn({"ads", "undisposedAdObjects"}, undisposed_);
}

// Reads no changing state besides the settings and the number passed in, so the same seed,
// network, kind and request number give the same answer.
bool AdSimulation::outcomeFills(const SimulatedAd::State& ad, int requestNumber) const {
    double fill = ad.behaviour().fill;
    if (fill >= 1) return true;
    if (fill <= 0) return false;
    // One draw per network, kind and request number: an answer does not depend on what
    // other networks were asked in between.
    std::uint64_t key = hashText(ad.network) ^ mix(static_cast<std::uint64_t>(ad.kind) << 32 |
                                                   static_cast<std::uint32_t>(requestNumber));
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so u lies
    // from 0 up to but not including 1. With u = 0.42 a fill of 0.5 delivers an ad and a fill of
    // 0.3 does not.
    double u = static_cast<double>(mix(seed_ ^ mix(key)) >> 11) * (1.0 / 9007199254740992.0);
    return u < fill;
}

// Fixed for a seed and network: all native objects of one network share the starting place, an
// index from 0 to 5.
std::size_t AdSimulation::nativePoolOffset(const SimulatedAd::State& ad) const {
    return static_cast<std::size_t>(mix(seed_ ^ hashText(ad.network)) % nativePool().size());
}

// The count rises at once, while the clicked handler hears of it on a later frame.
void AdSimulation::click(SimulatedAd::State& ad) {
    count(ad, &AdCounts::clicks);
    schedule(&ad, EventKind::Clicked, 0);
}

void AdSimulation::beforeUpdate(platform::Engine& engine) {
    if (pending_.empty()) return;
    const std::uint64_t frame = engine.frameCount();
    const double now = clock();
    due_.clear();
    for (Pending& p : pending_)
        if (p.kind != EventKind::Cancelled && frame >= p.dueFrame && now + kTimeEpsilon >= p.dueTime) {
            due_.push_back(std::move(p));
            // The move has already carried the real kind into due_; this marks the emptied entry
            // so that the sweep below removes it. The sweep keeps the order of the rest, and with
            // it the order of delivery.
            p.kind = EventKind::Cancelled;
        }
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [](const Pending& p) { return p.kind == EventKind::Cancelled; }),
                   pending_.end());
    // In the order they were scheduled. A handler may destroy ads (their events still due
    // are cancelled in place) and ask for new ones (due on a later frame).
    for (size_t i = 0; i < due_.size(); ++i) {
        if (due_[i].kind == EventKind::Cancelled) continue;
        // Moved into a local so the event's text and callbacks stay valid throughout delivery,
        // whatever the handler does to the queues.
        Pending event = std::move(due_[i]);
        due_[i].kind = EventKind::Cancelled;
        deliver(event);
    }
    due_.clear();
}

void AdSimulation::deliver(Pending& event) {
    // Initialized and Posted are dealt with first because their ad pointer is null, and the code
    // below reads through it.
    if (event.kind == EventKind::Initialized) {
        bool ok = settings_.network(event.text).initOk;
        fire(event.initDone, ok);
        return;
    }
    if (event.kind == EventKind::Posted) {
        fire(event.answer);
        return;
    }
    SimulatedAd::State* ad = event.ad;
    // Copied while the ad is known to be alive; a handler may free it, after which the serial
    // could not be read from it.
    const int serial = ad->serial;
    // Each handler may end the ad; the next one only runs while it lives.
    auto on = [&]() -> SimulatedAd::Events* { return alive(ad, serial) ? &ad->owner->events : nullptr; };
    switch (event.kind) {
        case EventKind::Loaded: {
            // The state is brought up to date before any handler runs, so a loaded handler sees
            // isReady() as true for an unexpired ad and may call show() or load() straight away.
            ad->loading = false;
            ad->loaded = true;
            ad->shown = false;
            ad->loadedAt = clock();
            ad->ending = AdEnding::None;
            ++ad->loadNumber;
            int loads = count(*ad, &AdCounts::loads).loads;
            // Each delivered native of a network takes the next entry and wraps round: from offset
            // 4, loads 1, 2 and 3 use entries 4, 5 and 0. The count is per network, so two native
            // objects take turns through the same sequence.
            if (ad->kind == AdKind::Native)
                ad->native = nativePool()[(nativePoolOffset(*ad) + static_cast<size_t>(loads - 1)) % nativePool().size()];
            bannerVisibilityChanged(*ad);
            if (auto* e = on()) fire(e->loaded);
            break;
        }
        case EventKind::LoadFailed:
            // Only the in-flight flag changes: an ad delivered by an earlier load stays as it was.
            ad->loading = false;
            count(*ad, &AdCounts::loadFailures);
            if (auto* e = on()) fire(e->loadFailed, event.text);
            break;
        case EventKind::Shown:
            // A Shown event is queued with empty text, so text set here marks the failure. The
            // screen is checked on delivery and not in show(), so of two ads shown in the same
            // frame the second fails if the first is still up.
            if (onScreen_ && onScreen_ != ad) event.text = "Another ad is on screen.";
            else if (ad->behaviour().showFails) event.text = "The ad failed to show.";
            if (!event.text.empty()) {
                count(*ad, &AdCounts::showFailures);
                if (auto* e = on()) fire(e->showFailed, event.text);
                break;
            }
            count(*ad, &AdCounts::shows);
            // Goes on screen before the opened handler runs, so the layer's code finds the ad
            // already in place.
            putOnScreen(*ad);
            if (auto* e = on()) fire(e->opened);
            if (auto* e = on()) fire(e->impression);
            // The value follows from the ad's serial and lies between 12000 and 18000 micros:
            // serial 9 leaves 2 when divided by 7, giving 14000, or 0.014 USD.
            if (auto* e = on()) fire(e->paid, static_cast<std::int64_t>(12000 + 1000 * (serial % 7)), std::string("USD"));
            break;
        case EventKind::ShowFailed:
            count(*ad, &AdCounts::showFailures);
            if (auto* e = on()) fire(e->showFailed, event.text);
            break;
        case EventKind::BannerShown:
            if (auto* e = on()) fire(e->opened);
            if (auto* e = on()) fire(e->impression);
            break;
        case EventKind::Clicked:
            if (auto* e = on()) fire(e->clicked);
            break;
        case EventKind::Rewarded:
            if (auto* e = on()) fire(e->rewarded, 10.0, std::string("coins"));
            break;
        case EventKind::Closed:
            if (auto* e = on()) fire(e->closed);
            break;
        // The first two returned above and cancelled events are skipped by beforeUpdate. Listing
        // them without a default lets a compiler that checks enum switches point out a newly added
        // kind.
        case EventKind::Initialized:
        case EventKind::Posted:
        case EventKind::Cancelled: break;
    }
}

}  // namespace sdk
