#include "sdk/sdk_settings.h"

#include "platform/app/settings_store.h"
#include "sdk/ad_simulation.h"
#include "sdk/attribution.h"

namespace sdk {

void registerSdkSettings() {
    platform::registerSettings({
        // what the attribution simulation reports
        {"attribution", platform::SettingKind::Object, {}, platform::parseSetting<AttributionScript, &AttributionScript::fromJson>},
        // device-integrity flags (a desktop has neither)
        {"deviceRooted", platform::SettingKind::Bool, {}, {}},
        {"usbDebugging", platform::SettingKind::Bool, {}, {}},
        // the simulated ad networks' fills, latencies, failures
        {"adNetworks", platform::SettingKind::Object, {}, platform::parseSetting<AdSimulationSettings, &AdSimulationSettings::read>},
    });
}

}  // namespace sdk
