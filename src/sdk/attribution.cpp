/*
 * Simulates an install-attribution SDK whose reports are queued by calls and handed out by a
 * per-frame pass. startSDK() queues at most one conversion report, chosen by the script, and
 * reportAppOpen() queues app-open reports. Before each update AttributionSystem calls
 * deliverDue(), which passes due reports to the listener from initSDK() if the scene holds an
 * object with the name given to getConversionData(). Listener and name are looked up at delivery,
 * so they may be set after startSDK() as long as the report is not yet due.
 */
#include "sdk/attribution.h"

#include <memory>
#include <utility>

#include "platform/app/settings_store.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"

namespace sdk {
namespace {

platform::Error badScript(std::string message) { return platform::Error{platform::ErrorKind::BadData, std::move(message)}; }

}  // namespace

// Starts from the defaults and overwrites only the keys present: {"outcome": "fail",
// "delaySeconds": 2} gives a failure after 2 seconds with the default error text. A null setting
// gives all defaults. The first bad key or value ends the reading, so no half-read script is
// returned.
platform::Result<AttributionScript> AttributionScript::fromJson(platform::JsonView view) {
    const nlohmann::json& setting = nlohmannOf(view);
    AttributionScript script;
    if (setting.is_null()) return script;
    if (!setting.is_object()) return badScript("\"attribution\" must be an object");
    for (auto it = setting.begin(); it != setting.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        if (key == "outcome") {
            // A value that is not a string becomes "", which matches none of the three names and
            // ends in the same error; calling get<std::string>() on it would throw.
            const std::string text = value.is_string() ? value.get<std::string>() : "";
            if (text == "success") script.outcome = Outcome::Success;
            else if (text == "fail") script.outcome = Outcome::Fail;
            else if (text == "never") script.outcome = Outcome::Never;
            else return badScript("\"attribution.outcome\" must be \"success\", \"fail\" or \"never\"");
        } else if (key == "delaySeconds") {
            // The type test comes first because get<double>() throws on a non-number. Both ends
            // are allowed: 0 and 3600 pass, 3600.5 fails.
            if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 3600) {
                return badScript("\"attribution.delaySeconds\" must be a number from 0 to 3600");
            }
            script.delaySeconds = value.get<double>();
        } else if (key == "conversionData") {
            if (!value.is_object()) return badScript("\"attribution.conversionData\" must be an object");
            // Kept as JSON text, since the listener takes a string and not a parsed object.
            script.conversionData = value.dump();
        } else if (key == "error") {
            if (!value.is_string()) return badScript("\"attribution.error\" must be a string");
            script.error = value.get<std::string>();
        } else {
            return badScript("unknown key \"attribution." + key + "\"");
        }
    }
    return script;
}

// A repeated call replaces the listener, also for reports already queued. The app id is not used,
// and nothing is queued until startSDK().
void Attribution::initSDK(const std::string& devKey, const std::string&, std::shared_ptr<AttributionListener> listener) {
    initialised_ = true;
    listener_ = std::move(listener);
    // The developer key identifies the makers' account: it is never written out.
    if (debug_) AFLog("initSDK", devKey.empty() ? "no developer key" : "developer key set");
}

void Attribution::getConversionData(const std::string& objectName) { targetName_ = objectName; }

// Works once per Attribution: later calls return before the script is read, so setScript() has to
// come first to have an effect.
void Attribution::startSDK() {
    if (started_) return;
    started_ = true;
    // The setting was read and checked when the settings were.
    AttributionScript script;
    // A script set by code wins over the setting, and the setting over the built-in defaults.
    if (script_) {
        script = *script_;
    } else if (const auto* fromSettings = platform::settings(engine_).parsed<AttributionScript>("attribution")) {
        script = *fromSettings;
    }
    switch (script.outcome) {
        case AttributionScript::Outcome::Success:
            schedule(Pending::Kind::ConversionSuccess, script.conversionData, script.delaySeconds);
            break;
        case AttributionScript::Outcome::Fail:
            schedule(Pending::Kind::ConversionFail, script.error, script.delaySeconds);
            break;
        // Nothing is queued, so the listener hears neither success nor failure, and a caller
        // waiting for the report needs its own timeout.
        case AttributionScript::Outcome::Never: break;
    }
}

void Attribution::AFLog(const std::string& methodName, const std::string& text) {
    if (debug_) platform::log::info("attribution " + methodName + ": " + text);
}

// Recorded and logged whether or not debug is on or the SDK has started, unlike AFLog(), which is
// silent without debug.
void Attribution::trackEvent(const std::string& name) {
    events_.push_back(name);
    platform::log::info("attribution event: " + name);
}

void Attribution::reportAppOpen(std::string data, bool success) {
    schedule(success ? Pending::Kind::AppOpen : Pending::Kind::AppOpenFail, std::move(data), 0);
}

// Stores both a time and a frame. Called in frame 100 at 5.0 s with a delay of 0.3, the report
// waits for a frame after 100 whose time is at least 5.3. With a delay of 0 the frame test alone
// holds it back, so a callback never runs inside the call that caused it.
void Attribution::schedule(Pending::Kind kind, std::string text, double delaySeconds) {
    pending_.push_back({kind, std::move(text), engine_.time() + delaySeconds, engine_.frameCount()});
}

// Searches the scene at each delivery, so an object created late is found and a destroyed one is
// not. Without a name no report can be delivered.
bool Attribution::targetExists(const platform::Engine& engine) const {
    if (targetName_.empty()) return false;
    for (const auto& root : engine.roots()) {
        if (root->name == targetName_ || root->find(targetName_)) return true;
    }
    return false;
}

void Attribution::deliverDue(platform::Engine& engine) {
    if (pending_.empty()) return;
    // Taken out first: a callback may schedule again.
    std::vector<Pending> due;
    // erase() returns the next element, so the iterator advances only past reports that stay.
    // Reports due in the same frame keep the order in which they were scheduled.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (engine.frameCount() > it->afterFrame && engine.time() >= it->dueSeconds) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Pending& p : due) {
        // Without a listener, or with no object of the delivery name, the report is lost,
        // as it is on a device.
        if (!listener_ || !targetExists(engine)) {
            // The report has already left pending_, so it is not tried again when a listener or
            // the object appears later.
            AFLog("delivery", "no listener for the report");
            continue;
        }
        const AttributionListener& l = *listener_;
        switch (p.kind) {
            case Pending::Kind::ConversionSuccess:
                if (l.onConversionDataSuccess) l.onConversionDataSuccess(p.text);
                break;
            case Pending::Kind::ConversionFail:
                if (l.onConversionDataFail) l.onConversionDataFail(p.text);
                break;
            case Pending::Kind::AppOpen:
                if (l.onAppOpenAttribution) l.onAppOpenAttribution(p.text);
                break;
            case Pending::Kind::AppOpenFail:
                if (l.onAppOpenAttributionFailure) l.onAppOpenAttributionFailure(p.text);
                break;
        }
    }
}

// The system keeps no pointer of its own but asks the engine each frame, and does nothing while
// the service is absent.
void AttributionSystem::beforeUpdate(platform::Engine& engine) {
    if (Attribution* sdk = engine.service<Attribution>()) sdk->deliverDue(engine);
}

Attribution& AttributionSystem::install(platform::Engine& engine) {
    auto sdk = std::make_shared<Attribution>(engine);
    engine.setService<Attribution>(sdk);
    engine.addSystem<AttributionSystem>();
    return *sdk;
}

// Looks for the service before installing, so repeated calls share one Attribution with its queue
// and recorded events.
Attribution& attribution(platform::Engine& engine) {
    if (Attribution* sdk = engine.service<Attribution>()) return *sdk;
    return AttributionSystem::install(engine);
}

}  // namespace sdk
