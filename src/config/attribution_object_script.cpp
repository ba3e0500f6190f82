/*
 * Starts the install-attribution SDK from the component's fields and records what it answers. The
 * values bound in describe are the starting point, awake lays the run's settings over them, and
 * start hands the result to the SDK along with a listener. Answers come back through that listener
 * into the callbacks below, where the two for conversion data leave the outcome in installReferrer
 * and isFetched for other code to read.
 */
#include "config/attribution_object_script.h"

#include <memory>

#include "platform/app/settings_store.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "sdk/attribution.h"

namespace wobble {

// installReferrer and isFetched are not bound here: they are results filled in while running, not
// inputs.
void AttributionObjectScript::describe(platform::TypeBuilder<AttributionObjectScript>& t) {
    t.field("devKey", &AttributionObjectScript::devKey)
        .field("appID", &AttributionObjectScript::appID)
        .field("UWPAppID", &AttributionObjectScript::UWPAppID)
        .field("macOSAppID", &AttributionObjectScript::macOSAppID)
        .field("isDebug", &AttributionObjectScript::isDebug)
        .field("getConversionData", &AttributionObjectScript::getConversionData);
}

// Has to run before a settings file is merged, since an unregistered key is dropped with a
// warning. The names must match those applySettings looks up.
void registerAttributionSettings() {
    platform::registerSettings({
        {"devKey", platform::SettingKind::String},  // attribution SDK settings
        {"appID", platform::SettingKind::String},
        {"UWPAppID", platform::SettingKind::String},
        {"macOSAppID", platform::SettingKind::String},
        {"isDebug", platform::SettingKind::Bool},
        {"getConversionData", platform::SettingKind::Bool},
    });
}

// start reads these fields, so the settings have to be laid over them before it runs.
void AttributionObjectScript::awake() { applySettings(); }

void AttributionObjectScript::applySettings() {
    const platform::Settings* settings = engine().service<platform::Settings>();
    if (!settings) return;
    for (auto [key, field] : {std::pair{"devKey", &devKey}, std::pair{"appID", &appID},
                              std::pair{"UWPAppID", &UWPAppID}, std::pair{"macOSAppID", &macOSAppID}}) {
        // An empty string counts as not given and leaves the field's earlier value, so a setting
        // cannot blank out an ID.
        if (std::string v = settings->string(key); !v.empty()) *field = std::move(v);
    }
    // A bool has no empty state, so presence is asked first: a configured false for
    // getConversionData replaces its default true, while a missing key changes nothing.
    if (settings->has("isDebug")) isDebug = settings->boolean("isDebug");
    if (settings->has("getConversionData")) getConversionData = settings->boolean("getConversionData");
}

void AttributionObjectScript::start() {
    sdk::Attribution& sdk = sdk::attribution(engine());
    sdk.setIsDebug(isDebug);
    // Stays null when getConversionData is off, and initSDK then gets no callbacks.
    std::shared_ptr<sdk::AttributionListener> listener;
    if (getConversionData) {
        // The SDK may outlive this object: every callback checks that it is still there.
        platform::Ref<AttributionObjectScript> self(this);
        listener = std::make_shared<sdk::AttributionListener>();
        listener->onConversionDataSuccess = [self](const std::string& text) {
            if (self) self->onConversionDataSuccess(text);
        };
        listener->onConversionDataFail = [self](const std::string& text) {
            if (self) self->onConversionDataFail(text);
        };
        listener->onAppOpenAttribution = [self](const std::string& text) {
            if (self) self->onAppOpenAttribution(text);
        };
        listener->onAppOpenAttributionFailure = [self](const std::string& text) {
            if (self) self->onAppOpenAttributionFailure(text);
        };
    }
    // The listener goes in with initSDK, so it is handed over before startSDK is called.
    sdk.initSDK(devKey, appID, std::move(listener));
    sdk.getConversionData(gameObject().name);
    sdk.startSDK();
}

// The text is stored before the flag is raised, so code that sees isFetched after a success finds
// this text in installReferrer.
void AttributionObjectScript::onConversionDataSuccess(const std::string& conversionData) {
    sdk::attribution(engine()).AFLog("didReceiveConversionData", conversionData);
    installReferrer = conversionData;
    isFetched = true;
    platform::log::info("<color=red>777F Conversion Data - " + conversionData + "</color>");
}

// A failure raises isFetched too: the flag means that an answer came, not that there is data.
// installReferrer keeps what it held, which is empty if no success came before.
void AttributionObjectScript::onConversionDataFail(const std::string& error) {
    sdk::attribution(engine()).AFLog("didReceiveConversionDataWithError", error);
    isFetched = true;
    platform::log::info("<color=red>777F Error in fetching data - " + error + "</color>");
}

// Only logs; installReferrer and isFetched stay as they are.
void AttributionObjectScript::onAppOpenAttribution(const std::string& attributionData) {
    sdk::attribution(engine()).AFLog("onAppOpenAttribution", attributionData);
    platform::log::info("<color=red>777F AttributionData - " + attributionData + "</color>");
}

void AttributionObjectScript::onAppOpenAttributionFailure(const std::string& error) {
    sdk::attribution(engine()).AFLog("onAppOpenAttributionFailure", error);
    platform::log::info("<color=red>777F  - " + error + "</color>");
}

}  // namespace wobble
